#pragma once
// What the buttons ask of the board, carried out on the table model.

#include "model/table_model.h"
#include "table/button_panel_logic.h"

namespace tavlero {

class CModelBoardCommands final : public BoardCommands {
public:
    explicit CModelBoardCommands(CTableModel& model) : m_model(model) {}

    void StartPosition() override { m_model.StartPosition(); }
    // The record study dialog comes with the study board; until then the button does nothing.
    void OpenRecordStudy() override {}

private:
    CTableModel& m_model;
};

} // namespace tavlero
