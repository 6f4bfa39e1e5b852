#pragma once
// The opening book: for the positions of the first moves, the moves the engine itself found best
// there when tools/engine_book searched them long (engine/opening_book_data.inc is that program's
// output). A book move saves the thinking and, chosen at random among a few, keeps the strong
// levels from playing one and the same game again and again.

#include "engine/engine.h"
#include "rules/board.h"
#include "rules/geometry.h"

#include <vector>

namespace tavlero::engine {

// The book's moves for `side` in `position` (empty when the book does not know it), as legal moves
// with their route index.
std::vector<Move> BookMoves(const Dimension& dim, const Snapshot& position, int side);

} // namespace tavlero::engine
