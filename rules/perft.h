#pragma once
// Move-path counting from a position, the usual check of a move generator against published counts.
// Two counts per depth: every move the generator lists (each route with each target), and distinct
// moves (same start, final square and set of captured squares counted once).

#include "rules/geometry.h"
#include "rules/perft_engine.h"

#include <memory>

namespace tavlero {

class Perft {
public:
    Perft(const Dimension& dim, int maxDepth);

    // With `bulk`, the last ply is counted by the generator without listing its moves; without it,
    // the last ply lists every move, as the plies above it do. The walk is on bit sets throughout:
    // the board of `position` is read once.
    PerftCount Run(const Snapshot& position, int side, int depth, bool bulk);

private:
    std::unique_ptr<bits::PerftEngine> m_engine;
};

} // namespace tavlero
