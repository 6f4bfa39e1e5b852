#include "position_helpers.h"
#include "rules/draughts_rules.h"
#include "rules/fen.h"
#include "rules/move_applier.h"
#include "rules/perft.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <random>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace tavlero {
namespace {

using test::Position;

// Plays one of the generated moves, chosen at random, on the board.
void PlayRandomListedMove(const CDraughtsRules& rules, Snapshot& board, std::mt19937& rng) {
    const std::size_t k = std::uniform_int_distribution<std::size_t>(0, rules.EntryCount() - 1)(rng);
    const auto targets = rules.Targets(k);
    const int to = targets[std::uniform_int_distribution<std::size_t>(0, targets.size() - 1)(rng)];
    PlayOnBoard(board, rules.Route(k)[0], to, rules.Captures(k), rules.GetDimension());
}
using Squares = std::vector<int>;

struct Entry {
    Squares route;
    Squares captured;
    Squares targets;
    bool operator==(const Entry&) const = default;
};

std::vector<Entry> Entries(const CDraughtsRules& rules) {
    std::vector<Entry> out;
    for (std::size_t k = 0; k < rules.EntryCount(); ++k) {
        out.push_back({Squares(rules.Route(k).begin(), rules.Route(k).end()),
                       Squares(rules.Captures(k).begin(), rules.Captures(k).end()),
                       Squares(rules.Targets(k).begin(), rules.Targets(k).end())});
    }
    return out;
}

void PrintTo(const Entry& e, std::ostream* os) {
    *os << "{route";
    for (int s : e.route)
        *os << ' ' << s;
    *os << " | captured";
    for (int s : e.captured)
        *os << ' ' << s;
    *os << " | targets";
    for (int s : e.targets)
        *os << ' ' << s;
    *os << '}';
}

struct GenerationCase {
    const char* what;
    const char* fen;
    int side;
    std::vector<Entry> expected;
};

class Generation : public ::testing::TestWithParam<GenerationCase> {};

TEST_P(Generation, ListsExactlyTheseEntriesInThisOrder) {
    const auto& c = GetParam();
    CDraughtsRules rules(Dimension10x10());
    const Snapshot position = Position(c.fen);
    rules.GenerateMoves(position, c.side);
    EXPECT_EQ(Entries(rules), c.expected) << c.what;
    EXPECT_EQ(rules.WorkBoard(), position) << "the search must restore the work board";
    EXPECT_EQ(rules.MarkerBoard(), Snapshot{}) << "and the marker board";
}

INSTANTIATE_TEST_SUITE_P(
    Rules, Generation,
    ::testing::Values(
        GenerationCase{"opening: nine moves of five men",
                       "W:W31-50:B1-20",
                       0,
                       {{{31}, {}, {26, 27}},
                        {{32}, {}, {27, 28}},
                        {{33}, {}, {28, 29}},
                        {{34}, {}, {29, 30}},
                        {{35}, {}, {30}}}},
        GenerationCase{"capture forward is compulsory", "W:W28,45:B23", 0, {{{28}, {23}, {19}}}},
        GenerationCase{"a man captures backwards", "W:W28:B32", 0, {{{28}, {32}, {37}}}},
        GenerationCase{
            "only the longest capture counts", "W:W28,45:B23,13,40", 0, {{{28, 19}, {23, 13}, {8}}}},
        GenerationCase{
            "a flying king may stop on any square beyond", "W:WK46:B19", 0, {{{46}, {19}, {14, 10, 5}}}},
        GenerationCase{
            "a king must land where the capture goes on", "W:WK46:B19,20", 0, {{{46, 14}, {19, 20}, {25}}}},
        GenerationCase{"a man passing the far row mid-capture stays a man",
                       "B:W41,42:B38",
                       1,
                       {{{38, 47}, {42, 41}, {36}}}},
        GenerationCase{
            "two circles over the same men end on the start square",
            "W:W32:B17,18,27,28",
            0,
            {{{32, 21, 12, 23}, {27, 17, 18, 28}, {32}}, {{32, 23, 12, 21}, {28, 18, 17, 27}, {32}}}},
        GenerationCase{"a king may stop anywhere between two captures on one diagonal",
                       "W:WK5:B28,41",
                       0,
                       {{{5, 32}, {28, 41}, {46}}, {{5, 37}, {28, 41}, {46}}}},
        GenerationCase{"blocked pieces have no move", "W:W46:B41,37", 0, {}},
        GenerationCase{"no pieces, no move", "W:W:B1", 0, {}}));

TEST(Queries, MovablePiecesTargetsAndRoutes) {
    CDraughtsRules rules(Dimension10x10());
    rules.GenerateMoves(Position("W:W31-50:B1-20"), 0);
    Squares movable;
    rules.GetMovablePieces(movable);
    EXPECT_EQ(movable, (Squares{31, 32, 33, 34, 35}));
    Squares targets;
    rules.GetTargets(32, targets);
    EXPECT_EQ(targets, (Squares{27, 28}));

    rules.GenerateMoves(Position("W:W32:B17,18,27,28"), 0);
    std::vector<Squares> routes;
    rules.GetRoutes(32, 32, routes);
    EXPECT_EQ(routes, (std::vector<Squares>{{32, 21, 12, 23, 32}, {32, 23, 12, 21, 32}}));
    movable.clear();
    rules.GetMovablePieces(movable);
    EXPECT_EQ(movable, (Squares{32, 32})); // once per entry
    targets.clear();
    rules.GetTargets(32, targets);
    EXPECT_EQ(targets, (Squares{32})); // once, however many entries share it

    Squares route;
    Squares captured;
    rules.GetRoute(32, 32, 1, route, captured);
    EXPECT_EQ(route, (Squares{32, 23, 12, 21, 32}));
    EXPECT_EQ(captured, (Squares{28, 18, 17, 27}));

    for (const auto& [from, to, index] :
         {std::tuple{32, 32, 2}, std::tuple{32, 12, 0}, std::tuple{31, 32, 0}}) {
        route.clear();
        captured.clear();
        rules.GetRoute(from, to, index, route, captured);
        EXPECT_TRUE(route.empty() && captured.empty()) << from << "-" << to << " #" << index;
    }
}

TEST(Queries, KingTargetsAcrossSeveralEntries) {
    CDraughtsRules rules(Dimension10x10());
    rules.GenerateMoves(Position("W:WK28:B"), 0);
    Squares targets;
    rules.GetTargets(28, targets);
    // Directions in order 0..3, nearest square first.
    EXPECT_EQ(targets, (Squares{22, 17, 11, 6, 23, 19, 14, 10, 5, 33, 39, 44, 50, 32, 37, 41, 46}));
}

// A plain generator written straight from the rules, square by square with Dimension::Step and
// without any of the shortcuts of the real one. Every optimisation of CDraughtsRules is held
// against it on many random positions: same entries, same order.
class ReferenceGenerator {
public:
    explicit ReferenceGenerator(const Dimension& dim) : m_dim(dim) {}

    std::vector<Entry> Generate(const Snapshot& position, int side) {
        m_board = position;
        m_marked = Snapshot{};
        m_entries.clear();
        const std::uint8_t c = side != 0 ? 0x10 : 0x00;
        const int count = m_dim.GetSquareCount();
        std::vector<int> longest(static_cast<std::size_t>(count) + 1, 0);
        int best = 0;
        for (int s = 1; s <= count; ++s) {
            if (m_board[s] != 0 && (m_board[s] & 0xF0) == c) {
                longest[static_cast<std::size_t>(s)] = Longest(s);
                best = std::max(best, longest[static_cast<std::size_t>(s)]);
            }
        }
        if (best > 0) {
            for (int s = 1; s <= count; ++s) {
                if (m_board[s] != 0 && (m_board[s] & 0xF0) == c &&
                    longest[static_cast<std::size_t>(s)] == best) {
                    Squares route;
                    Squares captured;
                    Enumerate(s, best, 0, route, captured);
                }
            }
            return m_entries;
        }
        for (int s = 1; s <= count; ++s) {
            const std::uint8_t p = m_board[s];
            if (p == 0 || (p & 0xF0) != c) {
                continue;
            }
            Squares targets;
            if ((p & 0x0F) == 2) {
                const int first = p > 15 ? 2 : 0;
                for (int d = first; d < first + 2; ++d) {
                    const int t = m_dim.Step(s, d);
                    if (t != 0 && m_board[t] == 0) {
                        targets.push_back(t);
                    }
                }
            } else {
                for (int d = 0; d < 4; ++d) {
                    for (int t = m_dim.Step(s, d); t != 0 && m_board[t] == 0; t = m_dim.Step(t, d)) {
                        targets.push_back(t);
                    }
                }
            }
            if (!targets.empty()) {
                m_entries.push_back({{s}, {}, targets});
            }
        }
        return m_entries;
    }

private:
    bool Step(int s, int d, int& captured, Squares& landings) const {
        landings.clear();
        const std::uint8_t p = m_board[s];
        if (p == 0) {
            return false;
        }
        if ((p & 0x0F) == 2) {
            const int q = m_dim.Step(s, d);
            const int t = q != 0 ? m_dim.Step(q, d) : 0;
            if (t == 0 || m_board[q] == 0 || (m_board[q] & 0xF0) == (p & 0xF0) || m_board[t] != 0) {
                return false;
            }
            captured = q;
            landings.push_back(t);
            return true;
        }
        int q = m_dim.Step(s, d);
        while (q != 0 && m_board[q] == 0) {
            q = m_dim.Step(q, d);
        }
        if (q == 0 || (m_board[q] & 0xF0) == (p & 0xF0)) {
            return false;
        }
        for (int t = m_dim.Step(q, d); t != 0 && m_board[t] == 0; t = m_dim.Step(t, d)) {
            landings.push_back(t);
        }
        captured = q;
        return !landings.empty();
    }

    int Longest(int s) {
        const std::uint8_t p = m_board[s];
        int best = 0;
        for (int d = 0; d < 4; ++d) {
            int c = 0;
            Squares landings;
            if (!Step(s, d, c, landings) || m_marked[c] == 15) {
                continue;
            }
            m_marked[c] = 15;
            m_board[s] = 0;
            for (int t : landings) {
                m_board[t] = p;
                best = std::max(best, Longest(t) + 1);
                m_board[t] = 0;
            }
            m_marked[c] = 0;
            m_board[s] = p;
        }
        return best;
    }

    void Enumerate(int s, int m, int k, Squares& route, Squares& captured) {
        const std::uint8_t p = m_board[s];
        for (int d = 0; d < 4; ++d) {
            int c = 0;
            Squares landings;
            if (!Step(s, d, c, landings) || m_marked[c] == 15) {
                continue;
            }
            route.push_back(s);
            captured.push_back(c);
            if (k + 1 == m) {
                m_entries.push_back({route, captured, landings});
            } else {
                m_marked[c] = 15;
                m_board[s] = 0;
                for (int t : landings) {
                    m_board[t] = p;
                    Enumerate(t, m, k + 1, route, captured);
                    m_board[t] = 0;
                }
                m_board[s] = p;
                m_marked[c] = 0;
            }
            route.pop_back();
            captured.pop_back();
        }
    }

    const Dimension& m_dim;
    Snapshot m_board;
    Snapshot m_marked;
    std::vector<Entry> m_entries;
};

// Listed moves (route x target) and distinct moves (from, to, set of captured squares).
CDraughtsRules::MoveCount CountFromEntries(const std::vector<Entry>& entries) {
    CDraughtsRules::MoveCount n;
    std::set<std::tuple<int, int, Squares>> distinct;
    for (const Entry& e : entries) {
        Squares captured = e.captured;
        std::sort(captured.begin(), captured.end());
        for (int t : e.targets) {
            ++n.listed;
            distinct.insert({e.route.front(), t, captured});
        }
    }
    n.distinct = distinct.size();
    return n;
}

// Random boards: density, share of kings and the side to move vary from position to position, so
// the set covers sparse king endings as well as crowded middle games with long capture chains.
Snapshot RandomPosition(std::mt19937& rng, const Dimension& dim) {
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    const double density = 0.15 + 0.6 * unit(rng);
    const double kings = unit(rng) < 0.3 ? 0.0 : 0.6 * unit(rng);
    Snapshot s;
    for (int n = 1; n <= dim.GetSquareCount(); ++n) {
        if (unit(rng) >= density) {
            continue;
        }
        const std::uint8_t side = unit(rng) < 0.5 ? 0x00 : 0x10;
        s[n] = static_cast<std::uint8_t>(side | (unit(rng) < kings ? kKindKing : kKindMan));
    }
    return s;
}

void ExpectSameAsReference(CDraughtsRules& rules, ReferenceGenerator& reference, const Snapshot& position,
                           int side, const Dimension& dim) {
    const std::vector<Entry> expected = reference.Generate(position, side);
    rules.GenerateMoves(position, side);
    const std::string where = ToFen(position, side, dim);
    ASSERT_EQ(Entries(rules), expected) << where;
    ASSERT_EQ(rules.WorkBoard(), position) << where;
    ASSERT_EQ(rules.MarkerBoard(), Snapshot{}) << where;
}

class AgainstReference : public ::testing::TestWithParam<int> {};

TEST_P(AgainstReference, RandomPositionsGiveTheSameEntriesInTheSameOrder) {
    const Dimension& dim = GetParam() == 8 ? Dimension8x8() : Dimension10x10();
    std::mt19937 rng(GetParam() == 8 ? 1234u : 5678u);
    CDraughtsRules rules(dim);
    ReferenceGenerator reference(dim);
    int captures = 0;
    int longCaptures = 0;
    for (int i = 0; i < 20000; ++i) {
        const Snapshot position = RandomPosition(rng, dim);
        for (int side : {0, 1}) {
            ExpectSameAsReference(rules, reference, position, side, dim);
            if (rules.HasMoves() && !rules.Captures(0).empty()) {
                ++captures;
                longCaptures += rules.Captures(0).size() >= 3 ? 1 : 0;
            }
        }
    }
    // The set must really exercise the capture search, not only simple moves.
    EXPECT_GT(captures, 10000);
    EXPECT_GT(longCaptures, 500);
}

TEST_P(AgainstReference, RandomGamesGiveTheSameEntriesInEveryPosition) {
    const Dimension& dim = GetParam() == 8 ? Dimension8x8() : Dimension10x10();
    std::mt19937 rng(GetParam() == 8 ? 42u : 4242u);
    CDraughtsRules rules(dim);
    ReferenceGenerator reference(dim);
    int kingPositions = 0;
    for (int game = 0; game < 300; ++game) {
        Snapshot board;
        dim.SetInitialPosition(board);
        int side = 0;
        for (int ply = 0; ply < 200; ++ply) {
            ExpectSameAsReference(rules, reference, board, side, dim);
            if (!rules.HasMoves()) {
                break;
            }
            kingPositions +=
                std::any_of(board.board.begin(), board.board.end(), [](std::uint8_t p) { return IsKing(p); });
            PlayRandomListedMove(rules, board, rng);
            side = 1 - side;
        }
    }
    EXPECT_GT(kingPositions, 1000) << "the games must reach positions with kings";
}

TEST_P(AgainstReference, CountingMatchesTheListInRandomGamesAndPositions) {
    const Dimension& dim = GetParam() == 8 ? Dimension8x8() : Dimension10x10();
    std::mt19937 rng(GetParam() == 8 ? 77u : 7777u);
    CDraughtsRules rules(dim);
    CDraughtsRules counter(dim);
    ReferenceGenerator reference(dim);
    int repeated = 0;
    const auto check = [&](const Snapshot& position, int side) {
        const CDraughtsRules::MoveCount expected = CountFromEntries(reference.Generate(position, side));
        const CDraughtsRules::MoveCount n = counter.CountMoves(position, side);
        ASSERT_EQ(n.listed, expected.listed) << ToFen(position, side, dim);
        ASSERT_EQ(n.distinct, expected.distinct) << ToFen(position, side, dim);
        repeated += n.listed != n.distinct;
    };
    for (int i = 0; i < 20000; ++i) {
        const Snapshot position = RandomPosition(rng, dim);
        check(position, 0);
        check(position, 1);
    }
    for (int game = 0; game < 300; ++game) {
        Snapshot board;
        dim.SetInitialPosition(board);
        int side = 0;
        for (int ply = 0; ply < 200; ++ply) {
            check(board, side);
            rules.GenerateMoves(board, side);
            if (!rules.HasMoves()) {
                break;
            }
            PlayRandomListedMove(rules, board, rng);
            side = 1 - side;
        }
    }
    // Positions where two routes give one move must be among them, or the distinct count is untested.
    EXPECT_GT(repeated, 50);
}

TEST_P(AgainstReference, RepliesCountedWithoutPlayingMatchThePlayedBoard) {
    const Dimension& dim = GetParam() == 8 ? Dimension8x8() : Dimension10x10();
    std::mt19937 rng(GetParam() == 8 ? 99u : 9999u);
    CDraughtsRules rules(dim);
    CDraughtsRules counter(dim);
    int crowned = 0;
    int captures = 0;
    // Every move of the position, counted both ways; returns the played boards.
    std::vector<Snapshot> children;
    const auto check = [&](const Snapshot& position, int side) {
        rules.GenerateMoves(position, side);
        children.clear();
        for (std::size_t k = 0; k < rules.EntryCount(); ++k) {
            const int from = rules.Route(k)[0];
            std::uint64_t captured = 0;
            for (int c : rules.Captures(k)) {
                captured |= std::uint64_t{1} << c;
            }
            for (int to : rules.Targets(k)) {
                Snapshot played = position;
                PlayOnBoard(played, from, to, rules.Captures(k), dim);
                crowned += played[to] != position[from];
                captures += captured != 0;
                const CDraughtsRules::MoveCount expected = counter.CountMoves(played, 1 - side);
                const CDraughtsRules::MoveCount n = rules.CountRepliesTo(from, to, captured);
                EXPECT_EQ(n.listed, expected.listed)
                    << ToFen(position, side, dim) << " " << from << "-" << to;
                EXPECT_EQ(n.distinct, expected.distinct)
                    << ToFen(position, side, dim) << " " << from << "-" << to;
                children.push_back(played);
            }
        }
    };
    for (int i = 0; i < 5000; ++i) {
        const Snapshot position = RandomPosition(rng, dim);
        check(position, 0);
        check(position, 1);
    }
    for (int game = 0; game < 100; ++game) {
        Snapshot board;
        dim.SetInitialPosition(board);
        for (int ply = 0; ply < 200; ++ply) {
            check(board, ply % 2);
            if (children.empty()) {
                break;
            }
            board = children[std::uniform_int_distribution<std::size_t>(0, children.size() - 1)(rng)];
        }
    }
    EXPECT_GT(crowned, 1000);
    EXPECT_GT(captures, 10000);
}

INSTANTIATE_TEST_SUITE_P(Boards, AgainstReference, ::testing::Values(10, 8),
                         [](const auto& info) { return "board" + std::to_string(info.param); });

struct PerftCase {
    int board;
    int depth;
    std::uint64_t routes;
    std::uint64_t distinct;
};

class PerftCounts : public ::testing::TestWithParam<PerftCase> {};

TEST_P(PerftCounts, MatchPublishedFigures) {
    const auto c = GetParam();
    const Dimension& dim = c.board == 8 ? Dimension8x8() : Dimension10x10();
    Snapshot start;
    dim.SetInitialPosition(start);
    Perft perft(dim, c.depth);
    for (bool bulk : {false, true}) {
        if (!bulk && c.depth > 6) {
            continue; // the full walk only where it stays quick
        }
        const PerftCount n = perft.Run(start, 0, c.depth, bulk);
        EXPECT_EQ(n.routes, c.routes) << "bulk " << bulk;
        EXPECT_EQ(n.distinct, c.distinct) << "bulk " << bulk;
    }
}

INSTANTIATE_TEST_SUITE_P(StartPosition, PerftCounts,
                         ::testing::Values(PerftCase{10, 1, 9, 9}, PerftCase{10, 2, 81, 81},
                                           PerftCase{10, 3, 658, 658}, PerftCase{10, 4, 4265, 4265},
                                           PerftCase{10, 5, 27117, 27117}, PerftCase{10, 6, 167140, 167140},
                                           PerftCase{10, 7, 1049442, 1049442},
                                           // From depth 8 on some captures are listed by two routes.
                                           PerftCase{10, 8, 6483971, 6483961}, PerftCase{8, 1, 7, 7},
                                           PerftCase{8, 4, 1469, 1469}, PerftCase{8, 7, 187302, 187302},
                                           PerftCase{8, 8, 907836, 907830}));

TEST(Perft, FromAFenPositionWithKings) {
    // Two kings against men: every count must agree between the full walk and bulk counting.
    Perft perft(Dimension10x10(), 4);
    const Snapshot position = Position("W:WK46,31,32:BK5,18,19");
    const PerftCount full = perft.Run(position, 0, 4, false);
    const PerftCount bulk = perft.Run(position, 0, 4, true);
    EXPECT_EQ(full.routes, bulk.routes);
    EXPECT_EQ(full.distinct, bulk.distinct);
    EXPECT_GT(full.distinct, 0u);
}

} // namespace
} // namespace tavlero
