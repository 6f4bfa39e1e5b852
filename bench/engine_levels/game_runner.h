#pragma once
// One game between two players of the engine's levels (or a player of random legal moves), with the
// table's end rules as far as a match needs them: no move loses, a third repetition or long play
// without a man's move or a capture is a draw, and a game that runs too long is called a draw.

#include "engine/levels.h"
#include "rules/geometry.h"

#include <cstdint>
#include <random>

namespace tavlero::bench {

inline constexpr int kRandomPlayer = 0; // a "level" that plays any legal move

struct GameSetup {
    const Dimension* dim = nullptr;
    int levels[2] = {1, 1}; // of side 0 and side 1
    int openingPlies = 4;   // random legal moves before the players take over
    std::uint64_t seed = 1;
    double nodeScale = 1.0; // multiplies every level's node budget
};

// 1: side 0 won, -1: side 1 won, 0: a draw.
int PlayGame(const GameSetup& setup, std::int64_t& nodes);

} // namespace tavlero::bench
