#pragma once
// A move the local player makes while the opponent is to move: it is kept (and shown by the board) until
// the turn comes back, then played at once if it is legal in the position the opponent left, or dropped
// if it is not. One premove at a time; a new one replaces it.
//
// While it waits, the pieces it may use and their targets are those of the local side in the position
// on the board, as if it were its turn: a move that the opponent's answer makes impossible is dropped then.

#include "rules/diagram.h"
#include "rules/draughts_rules.h"

#include <optional>

namespace tavlero {

class Premove {
public:
    struct Move {
        int from = 0;
        int to = 0;
    };

    explicit Premove(const Dimension& dimension) : m_rules(dimension) {}

    // The local side's moves in a position, for picking a premove on it.
    void Prepare(const Snapshot& position, int side) { m_rules.GenerateMoves(position, side); }
    const CDraughtsRules& Rules() const { return m_rules; }

    void Keep(int from, int to) { m_move = Move{from, to}; }
    void Drop() { m_move.reset(); }
    const std::optional<Move>& Waiting() const { return m_move; }

    // The turn has come: the kept move if the side to move may play it now (`rules` hold the moves of the
    // real position), and nothing is kept afterwards either way.
    std::optional<Move> Take(const CDraughtsRules& rules);

private:
    CDraughtsRules m_rules;
    std::optional<Move> m_move;
};

} // namespace tavlero
