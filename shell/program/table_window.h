#pragma once
// The table's window as the automation object opens it: the main frame with the main view, created by
// the first ShowWindow together with the table's ports (once the lobby has chosen the board) and the
// frame's connection runtime.

#include <functional>
#include <memory>

namespace tavlero {

class CTableObjectSet;
class TableContext;
class TableWindowPort;

// The window works with the table's objects, which outlive it; `closed` runs when the table window has
// closed.
std::unique_ptr<TableWindowPort> MakeTableWindow(TableContext& table, CTableObjectSet& objects,
                                                 std::function<void()> closed);

} // namespace tavlero
