/*
 * Hands out the waiting premove at most once, checked against the rules the caller passes.
 */
#include "model/premove.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace tavlero {

std::optional<Premove::Move> Premove::Take(const CDraughtsRules& rules) {
    // Emptied before the check, so an illegal move cannot return next turn.
    std::optional<Move> move = std::exchange(m_move, std::nullopt);
    if (!move) {
        return std::nullopt;
    }
    std::vector<int> targets;
    rules.GetTargets(move->from, targets);
    if (std::find(targets.begin(), targets.end(), move->to) == targets.end()) {
        return std::nullopt;
    }
    return move;
}

} // namespace tavlero
