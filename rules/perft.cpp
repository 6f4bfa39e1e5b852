#include "rules/perft.h"

#include <stdexcept>

namespace tavlero {

Perft::Perft(const Dimension& dim, int maxDepth) : m_tenByTen(dim.GetLineCount() == bits::Board10::kLines) {
    if (dim.GetLineCount() != bits::Board10::kLines && dim.GetLineCount() != bits::Board8::kLines) {
        throw std::invalid_argument("perft knows the 8x8 and 10x10 boards only");
    }
    m_lists.resize(static_cast<std::size_t>(maxDepth > 0 ? maxDepth : 1));
}

template <class G, int Side, bool Bulk>
inline __attribute__((always_inline)) PerftCount Perft::Leaf(const bits::Position& p, int ply) {
    if constexpr (Bulk) {
        const bits::MoveCount n = bits::CountMoves<G, Side>(bits::ViewOf<G>(p), m_groups);
        return PerftCount{n.listed, n.distinct};
    } else {
        bits::SuccessorList& list = m_lists[static_cast<std::size_t>(ply)];
        const std::size_t n = list.Generate<G, Side>(p);
        return PerftCount{list.IsCapture() ? list.Routes() : n, n};
    }
}

template <class G, int Side, bool Bulk>
PerftCount Perft::Search(const bits::Position& p, int depth, int ply) {
    if (depth == 1) {
        return Leaf<G, Side, Bulk>(p, ply);
    }
    bits::SuccessorList& list = m_lists[static_cast<std::size_t>(ply)];
    list.Generate<G, Side>(p);
    // The last ply is walked here rather than through one more call per move.
    const auto below = [&](const bits::Position& child) {
        return depth == 2 ? Leaf<G, 1 - Side, Bulk>(child, ply + 1) : Search<G, 1 - Side, Bulk>(child, depth - 1, ply + 1);
    };
    PerftCount count;
    const std::size_t n = list.Size();
    if (!list.IsCapture()) {
        const bits::BitMove* moves = list.Moves();
        for (std::size_t i = 0; i < n; ++i) {
            const PerftCount sub = below(list.AfterSimple(p, moves[i]));
            count.routes += sub.routes;
            count.distinct += sub.distinct;
        }
        return count;
    }
    for (std::size_t i = 0; i < n; ++i) {
        const PerftCount sub = below(list.After(p, i));
        count.routes += sub.routes * list.RoutesOf(i);
        count.distinct += sub.distinct;
    }
    return count;
}

template <class G> PerftCount Perft::RunOn(const Snapshot& position, int side, int depth, bool bulk) {
    const bits::Position p = bits::ReadPosition<G>(position, side);
    if (side == 0) {
        return bulk ? Search<G, 0, true>(p, depth, 0) : Search<G, 0, false>(p, depth, 0);
    }
    return bulk ? Search<G, 1, true>(p, depth, 0) : Search<G, 1, false>(p, depth, 0);
}

PerftCount Perft::Run(const Snapshot& position, int side, int depth, bool bulk) {
    if (depth <= 0) {
        return PerftCount{1, 1};
    }
    if (m_lists.size() < static_cast<std::size_t>(depth)) {
        m_lists.resize(static_cast<std::size_t>(depth));
    }
    const int s = side != 0 ? 1 : 0;
    return m_tenByTen ? RunOn<bits::Board10>(position, s, depth, bulk) : RunOn<bits::Board8>(position, s, depth, bulk);
}

} // namespace tavlero
