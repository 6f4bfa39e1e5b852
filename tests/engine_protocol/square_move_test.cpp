#include "engine/square_move.h"
#include "rules/fen.h"

#include <gtest/gtest.h>
#include <vector>

namespace tavlero::engine {
namespace {

Snapshot Board(const char* fen) {
    return ParseFen(fen, Dimension10x10())->board;
}

TEST(SquareMove, APeerMoveFindsItsLegalMoveAndRouteIndex) {
    CDraughtsRules rules(Dimension10x10());
    Snapshot start;
    Dimension10x10().SetInitialPosition(start);
    const auto quiet = MatchLegalMove(rules, start, 0, SquareMove{32, 28, {}});
    ASSERT_TRUE(quiet);
    EXPECT_EQ(quiet->routeIndex, 0);
    EXPECT_FALSE(MatchLegalMove(rules, start, 0, SquareMove{31, 28, {}})); // not a move here
    EXPECT_FALSE(MatchLegalMove(rules, start, 1, SquareMove{32, 28, {}})); // not black's

    // The king on 31 reaches 48 by two captures that take different men: the squares pick the route.
    const Snapshot twoWays = Board("W:WK31:B18,20,24,43");
    const auto viaTwenty = MatchLegalMove(rules, twoWays, 0, SquareMove{31, 48, {43, 20, 18}});
    ASSERT_TRUE(viaTwenty);
    EXPECT_EQ(viaTwenty->routeIndex, 1);
    const auto viaTwentyFour = MatchLegalMove(rules, twoWays, 0, SquareMove{31, 48, {24, 18, 43}});
    ASSERT_TRUE(viaTwentyFour);
    EXPECT_EQ(viaTwentyFour->routeIndex, 0);
    EXPECT_FALSE(MatchLegalMove(rules, twoWays, 0, SquareMove{31, 48, {24, 20, 43}}));
    // Without the squares the peer has not said which: refused rather than guessed.
    EXPECT_FALSE(MatchLegalMove(rules, twoWays, 0, SquareMove{31, 48, {}}));
}

TEST(SquareMove, ACaptureWithoutItsSquaresIsTakenOnlyWhenUnambiguous) {
    CDraughtsRules rules(Dimension10x10());
    // One man to take: the squares may be left out.
    const Snapshot one = Board("W:W32:B27");
    const auto single = MatchLegalMove(rules, one, 0, SquareMove{32, 21, {}});
    ASSERT_TRUE(single);
    EXPECT_EQ(single->move.captured, std::vector<int>{27});

    // Two routes around the ring take the same five men: one move, whichever route stands for it.
    const Snapshot ring = Board("W:W28:B22,23,12,13,32,33");
    const auto around = MatchLegalMove(rules, ring, 0, SquareMove{28, 39, {}});
    ASSERT_TRUE(around);
    EXPECT_EQ(around->routeIndex, 0);
    Snapshot after = ring;
    PlaySquareMove(after, around->move, Dimension10x10());
    EXPECT_EQ(after, Board("W:W39:B32"));
}

} // namespace
} // namespace tavlero::engine
