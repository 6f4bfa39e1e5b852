#pragma once
// The table's window as the automation object opens it: the main frame with the main view, created by
// the first ShowWindow, with the frame's connection runtime inside.

#include <functional>
#include <memory>

namespace tavlero {

class CTablePorts;
class TableContext;
class TableWindowPort;

// `closed` runs when the table window has closed.
std::unique_ptr<TableWindowPort> MakeTableWindow(TableContext& table, CTablePorts& ports,
                                                 std::function<void()> closed);

} // namespace tavlero
