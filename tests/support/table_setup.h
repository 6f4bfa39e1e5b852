#pragma once
// A test's set-up of the table-wide values a game changes, which only the table model writes in the
// program (platform/table_context.h): a test puts the table in the phase it needs before it acts.

#include "platform/table_context.h"

#include <cstdint>

namespace tavlero::test {

class TableSetUp {
public:
    explicit TableSetUp(TableContext& table) : m_table(table) {}

    TableSetUp& State(TableState state) {
        m_table.SetTableState(state);
        return *this;
    }
    TableSetUp& BottomSide(std::int16_t side) {
        m_table.SetBottomSide(side);
        return *this;
    }
    TableSetUp& RestorePhase(std::int16_t phase) {
        m_table.SetRestorePhase(phase);
        return *this;
    }
    TableSetUp& TakeBackCount(std::int16_t count) {
        m_table.SetTakeBackCount(count);
        return *this;
    }
    TableSetUp& TakeBackLimit(std::int16_t limit) {
        m_table.SetTakeBackLimit(limit);
        return *this;
    }
    TableSetUp& OpponentDropped(bool dropped) {
        m_table.SetOpponentDropped(dropped);
        return *this;
    }

private:
    TableContext& m_table;
};

} // namespace tavlero::test
