#pragma once
// Move-path counting from a position, the usual check of a move generator against published counts.
// Two counts per depth: every move the generator lists (each route with each target), and distinct
// moves (same start, final square and set of captured squares counted once).

#include <cstdint>
#include <vector>

#include "rules/draughts_rules.h"

namespace tavlero {

struct PerftCount {
    std::uint64_t routes = 0;
    std::uint64_t distinct = 0;
};

class Perft {
public:
    Perft(const Dimension& dim, int maxDepth);

    // With `bulk`, the last ply is counted from the generated list without playing its moves.
    PerftCount Run(const Snapshot& position, int side, int depth, bool bulk);

private:
    struct Move {
        int from;
        int to;
        std::uint64_t captured; // bit n set for a captured piece on square n
        int multiplicity;       // how many listed routes give this same move
    };

    PerftCount Search(const Snapshot& position, int side, int depth, bool bulk, int ply);
    void CollectMoves(const CDraughtsRules& rules, std::vector<Move>& moves) const;

    const Dimension& m_dim;
    std::vector<CDraughtsRules> m_rules; // one per ply, so the lists keep their capacity
    std::vector<std::vector<Move>> m_moves;
};

} // namespace tavlero
