#pragma once
// Move-path counting from a position, the usual check of a move generator against published counts.
// Two counts per depth: every move the generator lists (each route with each target), and distinct
// moves (same start, final square and set of captured squares counted once).

#include "rules/draughts_rules.h"

#include <array>
#include <cstdint>
#include <vector>

namespace tavlero {

struct PerftCount {
    std::uint64_t routes = 0;
    std::uint64_t distinct = 0;
};

class Perft {
public:
    Perft(const Dimension& dim, int maxDepth);

    // With `bulk`, the last ply is counted by the generator without listing or playing its moves.
    PerftCount Run(const Snapshot& position, int side, int depth, bool bulk);

private:
    struct Move {
        int from;
        int to;
        std::uint64_t captured; // bit n set for a captured piece on square n
        int multiplicity;       // how many listed routes give this same move
    };

    // Works on m_board, playing each move on it and taking it back afterwards.
    PerftCount Search(int side, int depth, bool bulk, int ply);
    PerftCount SearchSimpleMoves(CDraughtsRules& rules, int side, int depth, bool bulk, int ply);
    PerftCount SearchCaptures(CDraughtsRules& rules, int side, int depth, bool bulk, int ply);
    void CollectCaptures(const CDraughtsRules& rules, std::vector<Move>& moves) const;
    std::uint8_t Arriving(std::uint8_t piece, int to) const {
        return IsMan(piece) && m_promotion[SideNibble(piece) != 0 ? 1 : 0][static_cast<std::size_t>(to)]
                   ? static_cast<std::uint8_t>(piece + 1)
                   : piece;
    }

    const Dimension& m_dim;
    // The promotion rows of both sides, read from the dimension once.
    std::array<std::array<bool, kBoardBytes>, 2> m_promotion{};
    Snapshot m_board;
    std::vector<CDraughtsRules> m_rules; // one per ply, so the lists keep their capacity
    std::vector<std::vector<Move>> m_moves;
};

} // namespace tavlero
