#pragma once
// What the table tells the people list and when: the columns and the first rows when the list is made;
// afterwards the list follows the people the table model entered into the player registry (arrivals,
// departures, scores) and takes the avatar-show entries of 3110. Event 4 of the list puts the person's
// name into the chat input.

#include "companions/people/person_list_control.h"
#include "protocol/connection/message_rev.h"
#include "protocol/message_types.h"

#include <QString>
#include <cstdint>
#include <span>

namespace tavlero {

class CPlayerManager;
class CVrxPersonListImp;
struct PeopleChange;

// The chat panel's input, as the people list sees it.
class ChatInputPort {
public:
    // Puts the text into the chat panel's input; false when there is no chat panel.
    virtual bool InsertIntoChatInput(const QString& text) = 0;

protected:
    ~ChatInputPort() = default;
};

class PersonListLogic final : public GamePersonListEvents {
public:
    // The style the list is given after creation.
    static constexpr std::int32_t kListStyle = 5;

    PersonListLogic(CVrxPersonListImp& list, const CPlayerManager& players, ChatInputPort& chat);

    // The creation steps after the list was attached: its style, the eight columns, the two players
    // and the local user's mark, the look, a redraw. Listens to the control's events.
    void Create();
    // What the model entered: rows added (and the local user marked again), removed, or shown again.
    void OnPeopleChanged(const PeopleChange& change);
    // 3110: more than 64 entries, or broken ones, are not taken; every other type is left alone.
    void OnServerMessage(const CMessageRev& message);

    // Event 4.
    void OnPersonChosen(const PERSON& person) override;
    // "nick[user]," for the chat input.
    static QString ChatInsertText(const PERSON& person);

private:
    void MarkLocalAgain();

    CVrxPersonListImp& m_list;
    const CPlayerManager& m_players;
    ChatInputPort& m_chat;
};

} // namespace tavlero
