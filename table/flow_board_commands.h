#pragma once
// What the buttons ask of the board, carried out on the board's game flow.

#include "table/button_panel_logic.h"
#include "table/game_flow.h"

namespace tavlero {

class CFlowBoardCommands final : public BoardCommands {
public:
    CFlowBoardCommands(CGameFlow& flow, BoardPort& board) : m_flow(flow), m_board(board) {}

    void StartPosition() override {
        m_flow.StartPosition();
        m_board.Repaint();
    }
    // The record study dialog comes with the study board; until then the button does nothing.
    void OpenRecordStudy() override {}

private:
    CGameFlow& m_flow;
    BoardPort& m_board;
};

} // namespace tavlero
