#include "table/board/board_diagram.h"

#include "platform/table_context.h"

namespace tavlero {

namespace {

// The single-object slot of the position model: the model needs its dimension when it is made.
struct TableDiagram {
    explicit TableDiagram(TableContext& table) : diagram(GetDimension(table.Lobby.subtype)) {}
    CDraughtsDiagram diagram;
};

} // namespace

CDraughtsDiagram& GetDiagram(TableContext& table) {
    return table.Single<TableDiagram>().diagram;
}

CDraughtsDiagram& GetDiagram() {
    return GetDiagram(CurrentTable());
}

} // namespace tavlero
