/*
 * Builds the table's window as a HeadlessTableWindow over the caller's table and ports and hands
 * ownership to the caller.
 */
#include "shell/app/table_window.h"

#include "players/view/table_ports.h"
#include "shell/headless_table_window.h"

namespace tavlero {

std::unique_ptr<TableWindowPort> MakeTableWindow(TableContext& table, CTablePorts& ports,
                                                 std::function<void()>) {
    return std::make_unique<HeadlessTableWindow>(table, ports, nullptr);
}

} // namespace tavlero
