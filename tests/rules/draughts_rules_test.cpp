#include <gtest/gtest.h>

#include <set>
#include <tuple>
#include <vector>

#include "rules/draughts_rules.h"
#include "rules/perft.h"
#include "position_helpers.h"

namespace tavlero {
namespace {

using test::Position;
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
    for (int s : e.route) *os << ' ' << s;
    *os << " | captured";
    for (int s : e.captured) *os << ' ' << s;
    *os << " | targets";
    for (int s : e.targets) *os << ' ' << s;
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
                       {{{31}, {}, {26, 27}}, {{32}, {}, {27, 28}}, {{33}, {}, {28, 29}}, {{34}, {}, {29, 30}},
                        {{35}, {}, {30}}}},
        GenerationCase{"capture forward is compulsory", "W:W28,45:B23", 0, {{{28}, {23}, {19}}}},
        GenerationCase{"a man captures backwards", "W:W28:B32", 0, {{{28}, {32}, {37}}}},
        GenerationCase{"only the longest capture counts",
                       "W:W28,45:B23,13,40",
                       0,
                       {{{28, 19}, {23, 13}, {8}}}},
        GenerationCase{"a flying king may stop on any square beyond", "W:WK46:B19", 0, {{{46}, {19}, {14, 10, 5}}}},
        GenerationCase{"a king must land where the capture goes on", "W:WK46:B19,20", 0, {{{46, 14}, {19, 20}, {25}}}},
        GenerationCase{"a man passing the far row mid-capture stays a man",
                       "B:W41,42:B38",
                       1,
                       {{{38, 47}, {42, 41}, {36}}}},
        GenerationCase{"two circles over the same men end on the start square",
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

    for (const auto& [from, to, index] : {std::tuple{32, 32, 2}, std::tuple{32, 12, 0}, std::tuple{31, 32, 0}}) {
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

INSTANTIATE_TEST_SUITE_P(
    StartPosition, PerftCounts,
    ::testing::Values(PerftCase{10, 1, 9, 9}, PerftCase{10, 2, 81, 81}, PerftCase{10, 3, 658, 658},
                      PerftCase{10, 4, 4265, 4265}, PerftCase{10, 5, 27117, 27117},
                      PerftCase{10, 6, 167140, 167140}, PerftCase{10, 7, 1049442, 1049442},
                      // From depth 8 on some captures are listed by two routes.
                      PerftCase{10, 8, 6483971, 6483961}, PerftCase{8, 1, 7, 7}, PerftCase{8, 4, 1469, 1469},
                      PerftCase{8, 7, 187302, 187302}, PerftCase{8, 8, 907836, 907830}));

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
