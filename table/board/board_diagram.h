#pragma once
// The table's position model, made on first use for the board size the lobby chose (the subtype must
// be set before), and released with the table's other single objects.

#include "rules/diagram.h"

namespace tavlero {

class TableContext;

CDraughtsDiagram& GetDiagram();
CDraughtsDiagram& GetDiagram(TableContext& table);

} // namespace tavlero
