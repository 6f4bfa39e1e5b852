/*
 * Picks one build of the move-counting walk at construction and passes every run of depth 1 or
 * more to it.
 */
#include "rules/perft.h"

#include <stdexcept>

namespace tavlero {

Perft::Perft(const Dimension& dim, int maxDepth) {
    if (dim.GetLineCount() != 10 && dim.GetLineCount() != 8) {
        throw std::invalid_argument("perft knows the 8x8 and 10x10 boards only");
    }
    const bool tenByTen = dim.GetLineCount() == 10;
#if defined(TAVLERO_POPCOUNT_PERFT)
    if (__builtin_cpu_supports("popcnt")) {
        m_engine = bits::MakePopcountPerft(tenByTen, maxDepth);
        return;
    }
#endif
    m_engine = bits::MakeGenericPerft(tenByTen, maxDepth);
}

PerftCount Perft::Run(const Snapshot& position, int side, int depth, bool bulk) {
    // The position itself is the single path here; the engine needs a depth of at least 1.
    if (depth <= 0) {
        return PerftCount{1, 1};
    }
    return m_engine->Run(position, side != 0 ? 1 : 0, depth, bulk);
}

} // namespace tavlero
