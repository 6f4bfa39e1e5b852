#pragma once
// What the table tells the people list and when: the columns and the first rows when the list is made,
// and the server's people messages afterwards (the people are entered into the player registry, and the
// list follows it). Event 4 of the list puts the person's name into the chat input.

#include "companions/people/person_list_control.h"
#include "protocol/message_types.h"

#include <QString>
#include <cstdint>
#include <span>

namespace tavlero {

class CPlayerManager;
class CVrxPersonListImp;

// The rest of the table, as the people list sees it.
class PersonListHost {
public:
    // The local user has left the table: the game is over (TableState 3).
    virtual void LocalPersonLeft() = 0;
    // Puts the text into the chat panel's input; false when there is no chat panel.
    virtual bool InsertIntoChatInput(const QString& text) = 0;

protected:
    ~PersonListHost() = default;
};

class PersonListLogic final : public GamePersonListEvents {
public:
    // The style the list is given after creation, and the flags of its appearance reset.
    static constexpr std::int32_t kListStyle = 5;

    PersonListLogic(CVrxPersonListImp& list, CPlayerManager& players, PersonListHost& host);

    // The creation steps after the list was attached: its style, the eight columns, the two players
    // and the local user's mark, the look, a redraw. Listens to the control's events.
    void Create();
    // 3106, 3107, 3027, 656 and 3110; every other type is left alone.
    void OnServerMessage(MessageType type, std::span<const std::uint8_t> body);

    // Event 4.
    void OnPersonChosen(const PERSON& person) override;
    // "nick[user]," for the chat input.
    static QString ChatInsertText(const PERSON& person);

private:
    void MarkLocalAgain();

    CVrxPersonListImp& m_list;
    CPlayerManager& m_players;
    PersonListHost& m_host;
};

} // namespace tavlero
