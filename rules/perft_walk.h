#pragma once
// The perft walk on bit sets: the board is read once, then every ply lists its moves as bit-set
// toggles and the positions below are made from them. Included by the two builds of the walk only.

#include "rules/perft_engine.h"
#include "rules/successors.h"

#include <vector>

namespace tavlero::bits::inline TAVLERO_BITS_ISA {

class PerftWalk final : public PerftEngine {
public:
    PerftWalk(bool tenByTen, int maxDepth)
        : m_tenByTen(tenByTen), m_lists(static_cast<std::size_t>(maxDepth > 0 ? maxDepth : 1)) {}

    PerftCount Run(const Snapshot& position, int side, int depth, bool bulk) override {
        if (m_lists.size() < static_cast<std::size_t>(depth)) {
            m_lists.resize(static_cast<std::size_t>(depth));
        }
        return m_tenByTen ? RunOn<Board10>(position, side, depth, bulk)
                          : RunOn<Board8>(position, side, depth, bulk);
    }

private:
    template <class G> PerftCount RunOn(const Snapshot& position, int side, int depth, bool bulk) {
        const Position p = ReadPosition<G>(position, side);
        if (side == 0) {
            return bulk ? Search<G, 0, true>(p, depth, 0) : Search<G, 0, false>(p, depth, 0);
        }
        return bulk ? Search<G, 1, true>(p, depth, 0) : Search<G, 1, false>(p, depth, 0);
    }

    // The moves of the last ply: counted with `Bulk`, else listed.
    template <class G, int Side, bool Bulk>
    inline __attribute__((always_inline)) PerftCount Leaf(const Position& p, int ply) {
        if constexpr (Bulk) {
            const MoveCount n = CountMoves<G, Side>(ViewOf<G>(p), m_groups);
            return PerftCount{n.listed, n.distinct};
        } else {
            SuccessorList& list = m_lists[static_cast<std::size_t>(ply)];
            const std::size_t n = list.Generate<G, Side>(p);
            return PerftCount{list.IsCapture() ? list.Routes() : n, n};
        }
    }

    template <class G, int Side, bool Bulk> PerftCount Search(const Position& p, int depth, int ply) {
        if (depth == 1) {
            return Leaf<G, Side, Bulk>(p, ply);
        }
        SuccessorList& list = m_lists[static_cast<std::size_t>(ply)];
        list.Generate<G, Side>(p);
        // The last ply is walked here rather than through one more call per move.
        const auto below = [&](const Position& child) {
            return depth == 2 ? Leaf<G, 1 - Side, Bulk>(child, ply + 1)
                              : Search<G, 1 - Side, Bulk>(child, depth - 1, ply + 1);
        };
        PerftCount count;
        const std::size_t n = list.Size();
        if (!list.IsCapture()) {
            const Bits* moves = list.SimpleMoves();
            for (std::size_t i = 0; i < n; ++i) {
                const PerftCount sub = below(SuccessorList::AfterSimple<G, Side>(p, moves[i]));
                count.routes += sub.routes;
                count.distinct += sub.distinct;
            }
            return count;
        }
        for (std::size_t i = 0; i < n; ++i) {
            const PerftCount sub = below(list.After<G, Side>(p, i));
            count.routes += sub.routes * list.RoutesOf(i);
            count.distinct += sub.distinct;
        }
        return count;
    }

    bool m_tenByTen;
    std::vector<SuccessorList> m_lists; // one per ply, so each keeps its capacity
    CaptureGroups m_groups;
};

} // namespace tavlero::bits::inline TAVLERO_BITS_ISA
