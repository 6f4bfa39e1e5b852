#pragma once
// The static judgement of a quiet position, in hundredths of a man for the side to move. Every term is
// a count on bit sets times a weight; the weights are one array, so the tuning program can learn them
// from games and write them back as the defaults here.

#include "engine/state.h"

#include <array>
#include <cstddef>
#include <string_view>

namespace tavlero::engine {

// The terms, each counted for the side to move less the same count for the other side.
enum Term : std::size_t {
    kManValue,      // per man
    kKingOpening,   // per king while most men are on the board
    kKingEnding,    // per king when few men are left
    kAdvance,       // per row the men have come forward (tempo), scaled down as men leave
    kAdvanceEnding, // per row the men have come forward, in the ending
    kCentre,        // per man on the central squares
    kBalance,       // per man of difference between the board's left and right wings (a penalty)
    kOutpost,       // per man in the other half held from behind by two of its own
    kBackRank,      // per man still on its first row (it stops breakthroughs), scaled by the men left
    kRunaway,       // per man with no enemy piece ahead of it, the nearer its crowning the more
    kBreakthrough,  // per man on the last three rows before its crowning
    kMobility,      // per simple move of the men
    kHanging,       // per man that the other side could take if it were to move (a penalty)
    kTermCount
};

using Weights = std::array<int, kTermCount>;

inline constexpr std::array<std::string_view, kTermCount> kTermNames{
    "man",     "king-opening", "king-ending", "advance",      "advance-ending", "centre", "balance",
    "outpost", "back-rank",    "runaway",     "breakthrough", "mobility",       "hanging"};

// Learnt by tools/engine_tune from 4000 self-play games (level 5 at a fifth of its nodes); against the
// hand-set weights before them they scored 56.5 % (+82 =62 -56) at 80,000 nodes a move.
inline constexpr Weights kDefaultWeights{100, 551, 263, 1, 3, 0, 5, 0, 0, 21, 8, 0, 30};

// The score for the side to move of `s` on the board `G` (bits::Board10 or bits::Board8).
template <class G> int Evaluate(const State& s, const Weights& w);

// The same, per side and term: what the tuning program fits the weights to. The score is
// sum over terms of weight * (features[0][t] - features[1][t]) / kFeatureScale, side 0 first.
inline constexpr int kFeatureScale = 64;
template <class G> void Features(const State& s, std::array<std::array<int, kTermCount>, 2>& features);

} // namespace tavlero::engine
