#include "table/board/board_diagram.h"

#include "platform/table_context.h"

namespace tavlero {

// The model is the table's single CDraughtsDiagram itself, so every layer that looks for it (the record
// saver among them) finds this one. It needs its dimension when it is made, hence the explicit emplace.
CDraughtsDiagram& GetDiagram(TableContext& table) {
    if (CDraughtsDiagram* diagram = table.FindSingle<CDraughtsDiagram>()) {
        return *diagram;
    }
    return table.EmplaceSingle<CDraughtsDiagram>(GetDimension(table.Lobby.subtype));
}

CDraughtsDiagram& GetDiagram() {
    return GetDiagram(CurrentTable());
}

} // namespace tavlero
