#pragma once
// The people list's window in the table: a child of the main table view (control id 223) placed in the
// skin's userlistrect, which the list fills. It holds the list's panel and makes the list: its style, the
// eight columns, the two players and the local user's mark, the look, a redraw. From then on the list's
// rows follow the registry's people feed by themselves (players/people_feed.h, bound in the list's item
// model), and the window hands the list the avatar-show entries of 3110, which it observes on the table
// model. Event 4 of the list (a double click on a person) puts the person's names into the chat input.

#include "companions/people/vrx_person_list_imp.h"

#include <QString>
#include <QWidget>
#include <cstdint>

namespace tavlero {

class CHeadPictureSet;
class CMessageRev;
class CTableModel;
class PeopleFeed;

// The chat panel's input, as the people list sees it.
class ChatInputPort {
public:
    // Puts the text into the chat panel's input; false when there is no chat panel.
    virtual bool InsertIntoChatInput(const QString& text) = 0;

protected:
    ~ChatInputPort() = default;
};

class CBaseGameinfoView final : public QWidget, private GamePersonListEvents {
public:
    static constexpr int kViewId = 223;
    // The style the list is given after creation.
    static constexpr std::int32_t kListStyle = 5;

    struct Ports {
        PersonListServices services;
        CHeadPictureSet& heads;
        CTableModel& model;
        const PeopleFeed& people; // the registry's feed the rows follow
        ChatInputPort& chat;
        // Makes the list control; when empty, the table's own, bound to the people feed.
        CTablePersonListImp::ControlFactory factory = {};
    };

    CBaseGameinfoView(QWidget* parent, Ports ports);

    // The creation steps: the panel attached to this window, then the list's columns, first rows and
    // look, and the model observed for the avatar shows.
    void Create();

    CTablePersonListImp& List() { return m_list; }

    // "nick[user]," for the chat input.
    static QString ChatInsertText(const PERSON& person);

protected:
    void resizeEvent(QResizeEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

private:
    // 3110: more than 64 entries are not taken.
    void OnServerMessage(const CMessageRev& message);
    // Event 4.
    void OnPersonChosen(const PERSON& person) override;

    CTableModel& m_model;
    const PeopleFeed& m_people;
    ChatInputPort& m_chat;
    CTablePersonListImp m_list;
    bool m_created = false;
};

} // namespace tavlero
