#pragma once
// The static judgement of a quiet position, in hundredths of a man for the side to move. Two kinds of
// knowledge, both learnt from self-play by tools/engine_tune:
//  - terms: counts on the bit sets (men, kings, tempo, free paths, ...), each side's count less the
//    other's, every term with an opening and an ending weight blended by the men left;
//  - patterns: the board is covered by overlapping blocks of 4x4 squares (eight dark squares each);
//    the men on a block (each square empty, an own man or an enemy man: 3^8 contents) index a table of
//    scores per block. Each side looks the blocks up as it sees the board, from its own first row, so
//    a position and its colour-reversed twin score the same for the side to move by construction.

#include "engine/state.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace tavlero::engine {

enum Term : std::size_t {
    kMan,          // per man
    kKing,         // per king
    kLoneKings,    // kings on one side only (1 for the side that has them)
    kTempo,        // per row the men have come forward
    kFree,         // per man with no enemy piece in the triangle ahead of it
    kFreeAdvance,  // per row such a man has come forward
    kMobility,     // per simple move of the men
    kBalance,      // the difference between the men on the left and the right half (a penalty)
    kKingDiagonal, // per king on the long diagonal
    kToMove,       // 1 for the side to move
    kTermCount
};

inline constexpr std::array<std::string_view, kTermCount> kTermNames{
    "man",      "king",    "lone-kings", "tempo",         "free",   "free-advance",
    "mobility", "balance", "king-diagonal", "to-move"};

inline constexpr int kPatternSquares = 8;
inline constexpr int kPatternContents = 6561; // 3^8
// Blocks with their corner on every second row and column: 4x4 of them on 10x10, 3x3 on 8x8.
template <class G> inline constexpr int kBlocks = (G::kLines / 2 - 1) * (G::kLines / 2 - 1);

// All weights are in 1/kWeightUnit of a hundredth of a man. Their order: per term its opening then
// its ending weight, then per block its kPatternContents scores.
inline constexpr int kWeightUnit = 16;
inline constexpr std::size_t kPatternOffset = 2 * kTermCount;
template <class G>
inline constexpr std::size_t kWeightCount = kPatternOffset + static_cast<std::size_t>(kBlocks<G>) * kPatternContents;

using Weights = std::vector<std::int16_t>;

// The learnt weights of board G (bits::Board10 or bits::Board8).
template <class G> const Weights& DefaultWeights();

// The score for the side to move of `s` on the board G.
template <class G> int Evaluate(const State& s, const Weights& w);

// What the score is a sum of, for the tuning program and the tests. The score for side 0, before the
// scaling of hopeless endings, is
//   (sum over terms t of (w[2t] * phase + w[2t+1] * (kPhaseScale - phase)) * terms[t] / kPhaseScale
//    + sum over blocks b of (pattern[b][patterns[0][b]] - pattern[b][patterns[1][b]])) / kWeightUnit.
inline constexpr int kPhaseScale = 64;
template <class G> struct EvalTerms {
    std::array<int, kTermCount> terms{}; // side 0's count less side 1's
    int phase = 0;                        // kPhaseScale with all men on the board, 0 with none
    std::array<std::array<std::uint16_t, kBlocks<G>>, 2> patterns{}; // [side][block]: as that side sees it
};
template <class G> void Describe(const State& s, EvalTerms<G>& out);

// The contents index of `block` with `own` and `enemy` men, seen from the side whose men move towards
// row 0: digit k (base 3) is square k of the block (row by row from the top, left to right), 1 for an
// own man, 2 for an enemy man. The other side's view is the same on the board turned half round.
template <class G> int PatternIndex(Bits own, Bits enemy, int block);
// The board turned half round (square n to square N + 1 - n).
template <class G> Bits Rotate(Bits b);

} // namespace tavlero::engine
