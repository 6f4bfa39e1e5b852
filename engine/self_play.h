#pragma once
// One game of the engine against itself (at two levels, or two sets of weights), or against a player
// of random legal moves, with the table's end rules as far as a match needs them: no move loses, a
// third repetition or long play of kings alone is a draw, and a game that runs too long is called a
// draw. The level round robin and the tuning program play their games with it.

#include "engine/levels.h"
#include "rules/board.h"
#include "rules/geometry.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace tavlero::engine {

inline constexpr int kRandomPlayer = 0; // a "level" that plays any legal move

struct SelfPlaySetup {
    const Dimension* dim = nullptr;
    int levels[2] = {1, 1}; // of side 0 and side 1
    int openingPlies = 4;   // random legal moves before the players take over
    std::uint64_t seed = 1;
    double nodeScale = 1.0;                  // multiplies every level's node budget
    const std::vector<int>* weights[2] = {}; // each side's evaluation weights, if not the defaults
};

struct SelfPlayGame {
    int result = 0; // 1: side 0 won, -1: side 1 won, 0: a draw
    std::int64_t nodes = 0;
    int engineMoves = 0;
    std::vector<std::pair<Snapshot, int>> positions; // every position before a move, with the side to move
};

// Node budgets only (the level's time cap is dropped), so a game is the same on any machine.
SelfPlayGame PlaySelfGame(const SelfPlaySetup& setup);

} // namespace tavlero::engine
