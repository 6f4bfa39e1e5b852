#pragma once
// Move-path counting from a position, the usual check of a move generator against published counts.
// Two counts per depth: every move the generator lists (each route with each target), and distinct
// moves (same start, final square and set of captured squares counted once).

#include "rules/geometry.h"
#include "rules/successors.h"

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

    // With `bulk`, the last ply is counted by the generator without listing its moves; without it,
    // the last ply lists every move as the position it leads to, as the plies above it do.
    PerftCount Run(const Snapshot& position, int side, int depth, bool bulk);

private:
    // The whole walk is on bit sets: the board of `position` is read once.
    template <class G> PerftCount RunOn(const Snapshot& position, int side, int depth, bool bulk);
    template <class G, int Side, bool Bulk> PerftCount Search(const bits::Position& p, int depth, int ply);
    // The moves of the last ply: counted with `Bulk`, else listed.
    template <class G, int Side, bool Bulk> PerftCount Leaf(const bits::Position& p, int ply);

    bool m_tenByTen;
    std::vector<bits::SuccessorList> m_lists; // one per ply, so each keeps its capacity
    bits::CaptureGroups m_groups;
};

} // namespace tavlero
