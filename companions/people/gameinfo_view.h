#pragma once
// The people list's window in the table: a child of the main table view (control id 223) placed in the
// skin's userlistrect. It holds the list's panel and follows the table model: the people the model
// entered into the player registry, and the server messages the model passes on after acting on them
// (the list is the last window to take them). It fills its rectangle with the list.

#include "companions/people/person_list_logic.h"
#include "companions/people/vrx_person_list_imp.h"

#include <QWidget>

namespace tavlero {

class CHeadPictureSet;
class CPlayerManager;
class CTableModel;

class CBaseGameinfoView final : public QWidget {
public:
    static constexpr int kViewId = 223;

    struct Ports {
        PersonListServices services;
        CHeadPictureSet& heads;
        CTableModel& model;
        const CPlayerManager& players; // the registry the model enters people into
        ChatInputPort& chat;
        // Makes the list control (the table's own unless a test says otherwise).
        CTablePersonListImp::ControlFactory factory = &CTablePersonListImp::MakeGamePersonList;
    };

    CBaseGameinfoView(QWidget* parent, Ports ports);

    // The creation steps: observing the model, the panel attached to this window, then the list's
    // columns, first rows and look.
    void Create();

    CTablePersonListImp& List() { return m_list; }
    PersonListLogic& Logic() { return m_logic; }

protected:
    void resizeEvent(QResizeEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

private:
    CTableModel& m_model;
    CTablePersonListImp m_list;
    PersonListLogic m_logic;
    bool m_created = false;
};

} // namespace tavlero
