#pragma once
// A deliberate fault for the layering check: the rules reaching up into the table's windows.

#include "rules/geometry.h"
#include "table/board/base_board.h"
