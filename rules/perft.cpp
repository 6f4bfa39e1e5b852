#include "rules/perft.h"

namespace tavlero {

Perft::Perft(const Dimension& dim, int maxDepth) : m_dim(dim) {
    for (int n = 1; n <= dim.GetSquareCount(); ++n) {
        m_promotion[0][static_cast<std::size_t>(n)] = dim.IsPromotionSquare(kManSide0, n);
        m_promotion[1][static_cast<std::size_t>(n)] = dim.IsPromotionSquare(kManSide1, n);
    }
    m_rules.reserve(static_cast<std::size_t>(maxDepth) + 1);
    for (int i = 0; i <= maxDepth; ++i) {
        m_rules.emplace_back(dim);
    }
    m_moves.resize(static_cast<std::size_t>(maxDepth) + 1);
}

void Perft::CollectCaptures(const CDraughtsRules& rules, std::vector<Move>& moves) const {
    moves.clear();
    for (std::size_t k = 0; k < rules.EntryCount(); ++k) {
        const int from = rules.Route(k)[0];
        std::uint64_t captured = 0;
        for (int c : rules.Captures(k)) {
            captured |= std::uint64_t{1} << c;
        }
        for (int to : rules.Targets(k)) {
            bool merged = false;
            // Two routes over the same pieces to the same square are one move.
            for (Move& m : moves) {
                if (m.from == from && m.to == to && m.captured == captured) {
                    ++m.multiplicity;
                    merged = true;
                    break;
                }
            }
            if (!merged) {
                moves.push_back(Move{from, to, captured, 1});
            }
        }
    }
}

PerftCount Perft::SearchSimpleMoves(CDraughtsRules& rules, int side, int depth, bool bulk, int ply) {
    PerftCount count;
    for (std::size_t k = 0; k < rules.EntryCount(); ++k) {
        const auto targets = rules.Targets(k);
        if (depth == 1) {
            count.routes += targets.size();
            continue;
        }
        const int from = rules.Route(k)[0];
        if (depth == 2 && bulk) {
            // The replies are counted from the generator's own view of this position.
            for (int to : targets) {
                const CDraughtsRules::MoveCount n = rules.CountRepliesTo(from, to, 0);
                count.routes += n.listed;
                count.distinct += n.distinct;
            }
            continue;
        }
        const std::uint8_t p = m_board[from];
        m_board[from] = 0;
        for (int to : targets) {
            m_board[to] = Arriving(p, to);
            const PerftCount sub = Search(1 - side, depth - 1, bulk, ply + 1);
            m_board[to] = 0;
            count.routes += sub.routes;
            count.distinct += sub.distinct;
        }
        m_board[from] = p;
    }
    if (depth == 1) {
        count.distinct = count.routes; // simple moves are all different
    }
    return count;
}

PerftCount Perft::SearchCaptures(CDraughtsRules& rules, int side, int depth, bool bulk, int ply) {
    std::vector<Move>& moves = m_moves[static_cast<std::size_t>(ply)];
    CollectCaptures(rules, moves);
    PerftCount count;
    if (depth == 1) {
        for (const Move& m : moves) {
            count.routes += static_cast<std::uint64_t>(m.multiplicity);
        }
        count.distinct = moves.size();
        return count;
    }
    if (depth == 2 && bulk) {
        for (const Move& m : moves) {
            const CDraughtsRules::MoveCount n = rules.CountRepliesTo(m.from, m.to, m.captured);
            count.routes += n.listed * static_cast<std::uint64_t>(m.multiplicity);
            count.distinct += n.distinct;
        }
        return count;
    }
    std::array<std::uint8_t, kBoardBytes> taken;
    for (const Move& m : moves) {
        const std::uint8_t p = m_board[m.from];
        for (std::uint64_t bits = m.captured; bits != 0; bits &= bits - 1) {
            const int c = __builtin_ctzll(bits);
            taken[static_cast<std::size_t>(c)] = m_board[c];
            m_board[c] = 0;
        }
        // The route may end where it began, so the start is emptied before the piece arrives.
        m_board[m.from] = 0;
        m_board[m.to] = Arriving(p, m.to);
        const PerftCount sub = Search(1 - side, depth - 1, bulk, ply + 1);
        m_board[m.to] = 0;
        m_board[m.from] = p;
        for (std::uint64_t bits = m.captured; bits != 0; bits &= bits - 1) {
            const int c = __builtin_ctzll(bits);
            m_board[c] = taken[static_cast<std::size_t>(c)];
        }
        count.routes += sub.routes * static_cast<std::uint64_t>(m.multiplicity);
        count.distinct += sub.distinct;
    }
    return count;
}

PerftCount Perft::Search(int side, int depth, bool bulk, int ply) {
    CDraughtsRules& rules = m_rules[static_cast<std::size_t>(ply)];
    if (depth == 1 && bulk) {
        const CDraughtsRules::MoveCount n = rules.CountMoves(m_board, side);
        return PerftCount{n.listed, n.distinct};
    }
    rules.GenerateMoves(m_board, side);
    if (!rules.HasMoves()) {
        return PerftCount{};
    }
    return rules.Captures(0).empty() ? SearchSimpleMoves(rules, side, depth, bulk, ply)
                                     : SearchCaptures(rules, side, depth, bulk, ply);
}

PerftCount Perft::Run(const Snapshot& position, int side, int depth, bool bulk) {
    if (depth <= 0) {
        return PerftCount{1, 1};
    }
    while (m_rules.size() < static_cast<std::size_t>(depth)) {
        m_rules.emplace_back(m_dim);
        m_moves.emplace_back();
    }
    m_board = position;
    return Search(side != 0 ? 1 : 0, depth, bulk, 0);
}

} // namespace tavlero
