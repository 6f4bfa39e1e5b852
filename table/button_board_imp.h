#pragma once
// The action button panel inside the main table view: it makes the panel window, builds its buttons
// when it is attached to the view and places it as the view's layout says.

#include "platform/widgets/vroom_imp.h"
#include "table/button_board.h"

#include <memory>

namespace tavlero {

class CButtonBoardImp final : public CVRoomImp {
public:
    static constexpr int kControlId = 201;

    CButtonBoardImp(TableContext& table, CTableModel& model, ButtonBoardPorts ports);
    ~CButtonBoardImp() override;

    void ApplyAppearance() override {}
    void ApplyColourSet() override {}
    // The panel becomes a visible child of the owner (control id 201) with its font and buttons.
    void Attach(QWidget* owner, QObject* target) override;
    // Moves the panel to (x, y) at its own size; the width and height given are not used.
    void Layout(int x, int y, int width, int height) override;

    // The panel window; nullptr once its owner has destroyed it.
    CButtonBoard* Board() const { return m_board.get(); }
    QWidget* WindowHandle() const { return m_board.get(); }

private:
    std::unique_ptr<CButtonBoard> m_board;
    QMetaObject::Connection m_ownerDeletes;
};

} // namespace tavlero
