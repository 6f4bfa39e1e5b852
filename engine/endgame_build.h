#pragma once
// Works out the endgame tables of a board from its move generator alone, by retrograde analysis.
// Materials go in an order where every capture and crowning leads to one done before: fewer pieces
// first, then fewer men. A material and the same seen from the other side (where its moves lead) are
// done together: each position's moves are generated once, those leaving the material looked up, and
// those staying in it counted. Then the positions are decided in order of their distance to the end
// of the game: a decided position's predecessors (its moves taken back) win when it is lost, and lose
// once their last open move leads to a position won for the other side. What stays open is a draw.

#include "engine/endgame_index.h"

#include <atomic>
#include <cstdint>
#include <vector>

namespace tavlero::engine {

// The values of every material of the layout, in its order; nothing once `stop` is set (looked at
// between one material and the next).
template <class G> std::vector<std::uint8_t> BuildEndgameTables(const std::atomic<bool>* stop = nullptr);

} // namespace tavlero::engine
