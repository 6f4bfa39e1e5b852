#include "bot/search.h"
#include "rules/fen.h"
#include "rules/move_applier.h"

#include <gtest/gtest.h>
#include <set>

namespace tavlero::bot {
namespace {

Snapshot Position(const char* fen) {
    std::string error;
    const auto parsed = ParseFen(fen, Dimension10x10(), &error);
    EXPECT_TRUE(parsed) << error;
    return parsed ? parsed->board : Snapshot{};
}

TEST(Searcher, TakesTheCompulsoryCapture) {
    Searcher searcher(Dimension10x10(), 1);
    const auto move = searcher.Choose(Position("W:W28,40:B23,5"), 0, 3);
    ASSERT_TRUE(move);
    EXPECT_EQ(std::make_pair(move->from, move->to), std::make_pair(28, 19));
    EXPECT_TRUE(move->capture);
}

TEST(Searcher, SeesThatAGiftedManIsTakenBack) {
    // 33-29 looks free, but 24x33 and then white cannot recapture: the search must find a better move.
    Searcher searcher(Dimension10x10(), 1);
    const Snapshot position = Position("W:W33,38,46:B24,4");
    const auto move = searcher.Choose(position, 0, 4);
    ASSERT_TRUE(move);
    EXPECT_FALSE(move->from == 33 && move->to == 29);
    EXPECT_GE(move->score, searcher.Evaluate(position, 0) - 60);
}

TEST(Searcher, AStuckSideHasNoMove) {
    Searcher searcher(Dimension10x10(), 1);
    EXPECT_FALSE(searcher.Choose(Position("W:W46-50:B36-45"), 0, 2));
}

TEST(Searcher, TheSameSeedPlaysTheSameGameAndAnotherSeedMayNot) {
    const auto game = [](std::uint64_t seed) {
        Searcher searcher(Dimension10x10(), seed);
        Snapshot position;
        Dimension10x10().SetInitialPosition(position);
        CDraughtsRules rules(Dimension10x10());
        std::vector<std::pair<int, int>> moves;
        for (int ply = 0; ply < 12; ++ply) {
            const auto move = searcher.Choose(position, ply % 2, 2);
            if (!move) {
                break;
            }
            std::vector<int> route;
            std::vector<int> captured;
            rules.GenerateMoves(position, ply % 2);
            rules.GetRoute(move->from, move->to, move->routeIndex, route, captured);
            EXPECT_FALSE(route.empty()) << "the route index names no route";
            PlayOnBoard(position, move->from, move->to, captured, Dimension10x10());
            moves.emplace_back(move->from, move->to);
        }
        return moves;
    };
    EXPECT_EQ(game(5), game(5));
    bool differs = false;
    for (std::uint64_t seed = 6; seed < 12 && !differs; ++seed) {
        differs = game(seed) != game(5);
    }
    EXPECT_TRUE(differs);
}

// The man on 28 takes all four men round the square either way and lands on 28 again: two routes from
// one square to one square, told apart only by the route index. Both are as good, so the seed picks.
TEST(Searcher, TheRouteIndexTellsApartTwoRoutesToOneSquare) {
    const Snapshot position = Position("W:W28:B21,22,31,32");
    std::set<int> indexes;
    for (std::uint64_t seed = 1; seed <= 16; ++seed) {
        Searcher searcher(Dimension10x10(), seed);
        const auto move = searcher.Choose(position, 0, 2);
        ASSERT_TRUE(move);
        EXPECT_EQ(std::make_pair(move->from, move->to), std::make_pair(28, 28));
        indexes.insert(move->routeIndex);
    }
    EXPECT_EQ(indexes, (std::set<int>{0, 1}));
}

} // namespace
} // namespace tavlero::bot
