#pragma once
// How tavlero-engine turns a protocol's clock into the engine's budget for one move.

#include "engine/engine.h"

#include <algorithm>
#include <cstdint>

namespace tavlero::engine_program {

// The budget for one move out of `leftMs` for the rest of the game, with `movesLeft` moves to go (0:
// not known, a game of about 40 more moves is assumed) and `incrementMs` back after every move. A
// twentieth of the time left at the most, so a long think never loses the game on time.
inline std::int64_t MoveBudgetMs(std::int64_t leftMs, int movesLeft, std::int64_t incrementMs) {
    const int moves = movesLeft > 0 ? std::min(movesLeft, 40) : 40;
    const std::int64_t share = leftMs / moves + incrementMs * 9 / 10;
    return std::max<std::int64_t>(1, std::min(share, leftMs / 20 + incrementMs * 9 / 10));
}

} // namespace tavlero::engine_program
