#include "engine/engine.h"
#include "rules/draughts_rules.h"
#include "rules/fen.h"
#include "rules/move_applier.h"

#include <gtest/gtest.h>
#include <random>
#include <set>
#include <string>

namespace tavlero::engine {
namespace {

FenPosition Fen(const std::string& text, const Dimension& dim = Dimension10x10()) {
    std::string error;
    const auto parsed = ParseFen(text, dim, &error);
    EXPECT_TRUE(parsed) << text << ": " << error;
    return parsed.value_or(FenPosition{});
}

// Positions with one winning move (or a forced capture), the move and the depth that must find it.
struct Puzzle {
    const char* fen;
    int from;
    int to; // 0: any
    int depth;
    bool won; // the score says the game is won
};

TEST(EngineSearch, FindsTheMoveThatWins) {
    const Puzzle puzzles[] = {
        // The compulsory capture, the only legal move.
        {"W:W28,40:B23,5", 28, 19, 3, false},
        // The white king takes the last black piece: won at once.
        {"W:WK46:B41", 46, 0, 2, true},
        // A man one step from crowning against a lone man far away.
        {"W:W6:B45", 6, 1, 6, false},
        // Quiet moves that win by force, or win material, seen nine plies deep and not one ply deep
        // (the next best move scores at least a man and a half less).
        {"W:W17,22,24,47,49:B13,16,35", 49, 44, 9, true},
        {"W:W17,28,32,35,36:B16,24,25", 28, 23, 9, true},
        {"W:W10,30,31,42:B13,22,32", 10, 5, 9, true},
        {"W:W13,14,32,37,38:B3,7,39", 38, 33, 9, false},
        {"W:W18,19,41,44:B5,9,15,30", 19, 13, 9, false},
    };
    for (const Puzzle& p : puzzles) {
        Engine engine(Dimension10x10(), 1);
        const FenPosition position = Fen(p.fen);
        Limits limits;
        limits.depth = p.depth;
        const SearchResult r = engine.Think(position.board, position.sideToMove, limits);
        ASSERT_TRUE(r.hasMove) << p.fen;
        EXPECT_EQ(std::make_pair(r.best.from, p.to == 0 ? 0 : r.best.to), std::make_pair(p.from, p.to))
            << p.fen;
        if (p.won) {
            EXPECT_GT(r.score, kWinThreshold) << p.fen;
        }
    }
}

// 33-29 looks free, but 24x33 and white cannot take back: the search sees the man is lost.
TEST(EngineSearch, DoesNotGiveAManAway) {
    Engine engine(Dimension10x10(), 1);
    const FenPosition position = Fen("W:W33,38,46:B24,4");
    const SearchResult r = engine.Think(position.board, 0, Limits{0, 0, 4});
    EXPECT_FALSE(r.best.from == 33 && r.best.to == 29);
    EXPECT_GE(r.score, engine.Evaluate(position.board, 0) - 60);
}

// The king on 48 has two captures that end on 30 and take different men: two moves, told apart by
// the route index the move message carries.
TEST(EngineSearch, TwoMovesToOneSquareHaveTheirOwnRouteIndexes) {
    Engine engine(Dimension10x10(), 1);
    const FenPosition position = Fen("W:WK48:B17,24,28,42");
    Limits limits;
    limits.depth = 2;
    limits.scoreAllRootMoves = true;
    const SearchResult r = engine.Think(position.board, 0, limits);
    CDraughtsRules rules(Dimension10x10());
    rules.GenerateMoves(position.board, 0);
    std::set<int> indexesTo30;
    for (const RootScore& root : r.rootMoves) {
        std::vector<int> route;
        std::vector<int> captured;
        rules.GetRoute(root.move.from, root.move.to, root.move.routeIndex, route, captured);
        EXPECT_EQ(route, root.move.route);
        EXPECT_EQ(captured, root.move.captured);
        if (root.move.from == 48 && root.move.to == 30) {
            indexesTo30.insert(root.move.routeIndex);
        }
    }
    EXPECT_EQ(indexesTo30.size(), 2U);
}

// Each finished iteration is reported, deeper each time, its line starting with the move it found best;
// a stop already asked for ends the search at once with a legal move, whatever else the limits allow.
TEST(EngineSearch, ReportsItsIterationsAndStopsWhenAsked) {
    Engine engine(Dimension10x10(), 1);
    Snapshot start;
    Dimension10x10().SetInitialPosition(start);
    std::vector<Info> infos;
    const SearchResult r =
        engine.Think(start, 0, Limits{0, 200000, 0}, [&](const Info& i) { infos.push_back(i); });
    ASSERT_GE(infos.size(), 5U);
    for (std::size_t i = 0; i < infos.size(); ++i) {
        EXPECT_EQ(infos[i].depth, static_cast<int>(i) + 1);
        ASSERT_FALSE(infos[i].pv.empty());
    }
    EXPECT_EQ(infos.back().pv.front(), r.best);
    EXPECT_EQ(r.pv, infos.back().pv);

    const std::atomic<bool> stop{true};
    const SearchResult stopped = engine.Think(start, 0, Limits{}, {}, &stop);
    ASSERT_TRUE(stopped.hasMove);
    EXPECT_LE(stopped.nodes, 1024);
    EXPECT_FALSE(stopped.best.route.empty());
}

TEST(EngineSearch, AStuckSideHasNoMove) {
    Engine engine(Dimension10x10(), 1);
    const FenPosition position = Fen("W:W46-50:B36-45");
    EXPECT_FALSE(engine.Think(position.board, 0, Limits{0, 1000, 0}).hasMove);
}

// Random games on both boards: every move the engine gives is a legal route of the generator, with the
// route index that names it, and a node budget gives the same move each time.
TEST(EngineSearch, PlaysLegalRoutesWithinItsNodeBudget) {
    for (const Dimension* dim : {&Dimension10x10(), &Dimension8x8()}) {
        Engine engine(*dim, 1);
        Engine again(*dim, 1);
        CDraughtsRules rules(*dim);
        Snapshot position;
        dim->SetInitialPosition(position);
        for (int ply = 0; ply < 40; ++ply) {
            const int side = ply % 2;
            const Limits limits{0, 3000, 0};
            const SearchResult r = engine.Think(position, side, limits);
            if (!r.hasMove) {
                break;
            }
            EXPECT_LE(r.nodes, limits.nodes);
            EXPECT_EQ(again.Think(position, side, limits).best, r.best);
            rules.GenerateMoves(position, side);
            std::vector<int> route;
            std::vector<int> captured;
            rules.GetRoute(r.best.from, r.best.to, r.best.routeIndex, route, captured);
            EXPECT_EQ(route, r.best.route);
            EXPECT_EQ(captured, r.best.captured);
            PlayOnBoard(position, r.best.from, r.best.to, captured, *dim);
        }
    }
}

} // namespace
} // namespace tavlero::engine
