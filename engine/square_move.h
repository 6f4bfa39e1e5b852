#pragma once
// A move as the engine protocols write it: start square, final square and the captured squares, in
// any order. The table's own record names a capture by its route index instead; these functions find
// the legal move a peer means and give each legal move both names.

#include "rules/board.h"
#include "rules/draughts_rules.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace tavlero::engine {

struct SquareMove {
    int from = 0;
    int to = 0;
    std::vector<int> captured;

    bool operator==(const SquareMove&) const = default;
};

struct LegalMove {
    SquareMove move;
    std::int16_t routeIndex = 0; // as the table's move record carries it
};

// Every legal move of `side`, in the generator's order.
std::vector<LegalMove> LegalMoves(CDraughtsRules& rules, const Snapshot& position, int side);

// The legal move a peer means: the same start and final square and, when the peer names captured
// squares, the same set of them. A capture named without its captured squares is taken only when no
// other capture joins the two squares. Routes taking the same pieces are one move. nullopt when no
// legal move, or more than one, fits.
std::optional<LegalMove> MatchLegalMove(CDraughtsRules& rules, const Snapshot& position, int side,
                                        const SquareMove& move);

// Plays a legal move on the board (promotion included).
void PlaySquareMove(Snapshot& position, const SquareMove& move, const Dimension& dimension);

} // namespace tavlero::engine
