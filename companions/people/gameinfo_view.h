#pragma once
// The people list's window in the table: a child of the main table view (control id 223) placed in the
// skin's userlistrect. It holds the list's panel, follows the server messages the frame sends to the
// windows registered with it, and fills its rectangle with the list.

#include "companions/people/person_list_logic.h"
#include "companions/people/vrx_person_list_imp.h"
#include "platform/messages.h"

#include <QWidget>
#include <functional>

namespace tavlero {

class CHeadPictureSet;
class CPlayerManager;

class CBaseGameinfoView final : public QWidget, public platform::MessageReceiver {
public:
    static constexpr int kViewId = 223;

    struct Ports {
        PersonListServices services;
        CHeadPictureSet& heads;
        CPlayerManager& players;
        PersonListHost& host;
        // Adds a window to those the frame sends the server messages to.
        std::function<void(QObject*)> registerForMessages;
        // Makes the list control (the table's own unless a test says otherwise).
        CTablePersonListImp::ControlFactory factory = &CTablePersonListImp::MakeGamePersonList;
    };

    CBaseGameinfoView(QWidget* parent, Ports ports);

    // The creation steps: registration for server messages, the panel attached to this window, then
    // the list's columns, first rows and look.
    void Create();

    CTablePersonListImp& List() { return m_list; }
    PersonListLogic& Logic() { return m_logic; }

    void onMessage(const platform::Message& message) override;

protected:
    bool event(QEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

private:
    std::function<void(QObject*)> m_register;
    CTablePersonListImp m_list;
    PersonListLogic m_logic;
    bool m_created = false;
};

} // namespace tavlero
