#pragma once
// The board panel inside the main table view: it makes the game board window, places it as the skin
// says, and takes the board window with it when it goes away.

#include "table/board/draughts_board.h"
#include "platform/widgets/vroom_imp.h"
#include "skin/game_style.h"

#include <memory>

namespace tavlero {

class CBaseBoardImp : public CVRoomImp {
public:
    // The model must have its ports (CTableModel::Connect) before the panel is made.
    CBaseBoardImp(TableContext& table, CTableModel& model, BoardPorts ports);
    ~CBaseBoardImp() override;

    void ApplyAppearance() override {}
    void ApplyColourSet() override {}
    // Makes the board window a visible child of the owner (control id 102) and starts its 50 ms timer.
    void Attach(QWidget* owner, QObject* target) override;
    // Board size := (width, height), origin and square size from the skin; moves the window there.
    void Layout(int x, int y, int width, int height) override;

    // The board's and the pieces' drawing elements, which the board draws with.
    const CGameStyle& Style() const { return m_style; }
    // The board window; nullptr once its owner has destroyed it.
    CDraughtsBoard* Board() const { return m_board.get(); }
    QWidget* WindowHandle() const { return m_board.get(); }

protected:
    TableContext& m_table;
    const CSkinManager& m_skin;
    CGameStyle m_style;
    std::unique_ptr<CDraughtsBoard> m_board;
};

class CChnChessBoardImp final : public CBaseBoardImp {
public:
    CChnChessBoardImp(TableContext& table, CTableModel& model, BoardPorts ports);
};

} // namespace tavlero
