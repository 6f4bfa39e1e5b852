#include "rules/perft.h"

#include <array>

#include "rules/move_applier.h"

namespace tavlero {

Perft::Perft(const Dimension& dim, int maxDepth) : m_dim(dim) {
    m_rules.reserve(static_cast<std::size_t>(maxDepth) + 1);
    for (int i = 0; i <= maxDepth; ++i) {
        m_rules.emplace_back(dim);
    }
    m_moves.resize(static_cast<std::size_t>(maxDepth) + 1);
}

void Perft::CollectMoves(const CDraughtsRules& rules, std::vector<Move>& moves) const {
    moves.clear();
    for (std::size_t k = 0; k < rules.EntryCount(); ++k) {
        const int from = rules.Route(k)[0];
        std::uint64_t captured = 0;
        for (int c : rules.Captures(k)) {
            captured |= std::uint64_t{1} << c;
        }
        for (int to : rules.Targets(k)) {
            bool merged = false;
            // Only captures can be listed twice: two routes over the same pieces to the same square.
            if (captured != 0) {
                for (Move& m : moves) {
                    if (m.from == from && m.to == to && m.captured == captured) {
                        ++m.multiplicity;
                        merged = true;
                        break;
                    }
                }
            }
            if (!merged) {
                moves.push_back(Move{from, to, captured, 1});
            }
        }
    }
}

PerftCount Perft::Search(const Snapshot& position, int side, int depth, bool bulk, int ply) {
    CDraughtsRules& rules = m_rules[static_cast<std::size_t>(ply)];
    rules.GenerateMoves(position, side);
    PerftCount count;
    if (depth == 1 && bulk) {
        std::uint64_t listed = 0;
        for (std::size_t k = 0; k < rules.EntryCount(); ++k) {
            listed += rules.Targets(k).size();
        }
        count.routes = listed;
        // Simple moves are all different; only captures can list the same move twice.
        if (rules.EntryCount() == 0 || rules.Captures(0).empty()) {
            count.distinct = listed;
            return count;
        }
    }
    std::vector<Move>& moves = m_moves[static_cast<std::size_t>(ply)];
    CollectMoves(rules, moves);
    if (depth == 1 && bulk) {
        count.distinct = moves.size();
        return count;
    }
    std::array<int, kMaxSquares> captured{};
    for (const Move& m : moves) {
        int n = 0;
        for (std::uint64_t bits = m.captured; bits != 0; bits &= bits - 1) {
            captured[static_cast<std::size_t>(n++)] = __builtin_ctzll(bits);
        }
        Snapshot child = position;
        PlayOnBoard(child, m.from, m.to, std::span<const int>(captured.data(), static_cast<std::size_t>(n)), m_dim);
        PerftCount sub{1, 1};
        if (depth > 1) {
            sub = Search(child, 1 - side, depth - 1, bulk, ply + 1);
        }
        count.routes += sub.routes * static_cast<std::uint64_t>(m.multiplicity);
        count.distinct += sub.distinct;
    }
    return count;
}

PerftCount Perft::Run(const Snapshot& position, int side, int depth, bool bulk) {
    if (depth <= 0) {
        return PerftCount{1, 1};
    }
    return Search(position, side != 0 ? 1 : 0, depth, bulk, 0);
}

} // namespace tavlero
