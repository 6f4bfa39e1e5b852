#include "bot/search.h"

#include "rules/move_applier.h"

#include <algorithm>
#include <limits>

namespace tavlero::bot {

namespace {

constexpr int kMan = 100;
constexpr int kKing = 320;
constexpr int kAdvance = 4;
constexpr int kWin = 1000000;
// Captures are compulsory, so a search that stops in the middle of an exchange misjudges it: the leaves
// are extended while captures are pending, up to this many plies beyond the nominal depth.
constexpr int kMaxExtension = 8;

} // namespace

Searcher::Searcher(const Dimension& dimension, std::uint64_t seed) : m_dimension(dimension), m_random(seed) {
    const int lines = dimension.GetLineCount();
    for (int side = 0; side < 2; ++side) {
        m_advance[side].assign(kBoardBytes, 0);
        for (int n = 1; n <= dimension.GetSquareCount(); ++n) {
            const int row = dimension.SquareToPoint(n).y;
            // Side 0 starts on the high squares, at the bottom rows, and moves up.
            m_advance[side][static_cast<std::size_t>(n)] = side == 0 ? lines - 1 - row : row;
        }
    }
}

CDraughtsRules& Searcher::RulesAt(int ply) {
    while (static_cast<int>(m_rules.size()) <= ply) {
        m_rules.emplace_back(m_dimension);
    }
    return m_rules[static_cast<std::size_t>(ply)];
}

int Searcher::Evaluate(const Snapshot& position, int side) const {
    int score = 0;
    for (int n = 1; n <= m_dimension.GetSquareCount(); ++n) {
        const std::uint8_t piece = position[n];
        if (piece == kEmpty) {
            continue;
        }
        const int owner = SideNibble(piece) != 0 ? 1 : 0;
        const int value =
            IsKing(piece) ? kKing : kMan + kAdvance * m_advance[owner][static_cast<std::size_t>(n)];
        score += owner == side ? value : -value;
    }
    return score;
}

int Searcher::Search(const Snapshot& position, int side, int depth, int ply, int alpha, int beta) {
    ++m_nodes;
    CDraughtsRules& rules = RulesAt(ply);
    rules.GenerateMoves(position, side);
    if (!rules.HasMoves()) {
        return -kWin + ply; // no move left: lost, the sooner the worse
    }
    const bool captures = !rules.Captures(0).empty();
    if (depth <= 0 && (!captures || depth <= -kMaxExtension)) {
        return Evaluate(position, side);
    }
    int best = -kWin - 1;
    for (std::size_t k = 0; k < rules.EntryCount(); ++k) {
        const auto route = rules.Route(k);
        for (const int to : rules.Targets(k)) {
            Snapshot next = position;
            PlayOnBoard(next, route[0], to, rules.Captures(k), m_dimension);
            const int score = -Search(next, 1 - side, depth - 1, ply + 1, -beta, -alpha);
            best = std::max(best, score);
            alpha = std::max(alpha, score);
            if (alpha >= beta) {
                return best;
            }
        }
    }
    return best;
}

std::optional<ChosenMove> Searcher::Choose(const Snapshot& position, int side, int depth) {
    m_nodes = 0;
    CDraughtsRules& rules = RulesAt(0);
    rules.GenerateMoves(position, side);
    std::vector<ChosenMove> best;
    int bestScore = std::numeric_limits<int>::min();
    for (std::size_t k = 0; k < rules.EntryCount(); ++k) {
        const auto route = rules.Route(k);
        const auto captured = rules.Captures(k);
        for (const int to : rules.Targets(k)) {
            // The route index counts the earlier entries that also lead from this square to `to`.
            std::int16_t index = 0;
            for (std::size_t j = 0; j < k; ++j) {
                const auto targets = rules.Targets(j);
                if (rules.Route(j)[0] == route[0] &&
                    std::find(targets.begin(), targets.end(), to) != targets.end()) {
                    ++index;
                }
            }
            Snapshot next = position;
            PlayOnBoard(next, route[0], to, captured, m_dimension);
            // Every root move gets its exact score, so equal ones are really equal.
            const int score = -Search(next, 1 - side, std::max(depth, 1) - 1, 1, -kWin - 1, kWin + 1);
            if (score > bestScore) {
                bestScore = score;
                best.clear();
            }
            if (score == bestScore) {
                best.push_back(ChosenMove{route[0], to, index, !captured.empty(), score});
            }
            // The generator at ply 0 must still hold this position's moves: Search used deeper plies only.
        }
    }
    if (best.empty()) {
        return std::nullopt;
    }
    std::uniform_int_distribution<std::size_t> pick(0, best.size() - 1);
    return best[pick(m_random)];
}

} // namespace tavlero::bot
