/*
 * Pins down the geometry of the 8x8 and 10x10 boards: squares are numbered from 1 along the dark
 * squares, row by row, and 0 means no square. The first cases check the conversion between numbers
 * and points, and the later ones use these numbers for the start position, the promotion rows, the
 * turned view and single steps.
 */
#include <gtest/gtest.h>

#include "rules/geometry.h"

namespace tavlero {
namespace {

struct SquarePoint {
    int board;
    int square;
    int x;
    int y;
};

class SquareNumbering : public ::testing::TestWithParam<SquarePoint> {};

// Each direction is compared with fixed values, since a mere round trip would still pass if both
// conversions were wrong in the same way.
TEST_P(SquareNumbering, BothWays) {
    const auto c = GetParam();
    const Dimension& dim = c.board == 8 ? Dimension8x8() : Dimension10x10();
    EXPECT_EQ(dim.SquareToPoint(c.square), CBasePoint(static_cast<std::int16_t>(c.x), static_cast<std::int16_t>(c.y)));
    EXPECT_EQ(dim.PointToSquare(CBasePoint(static_cast<std::int16_t>(c.x), static_cast<std::int16_t>(c.y))), c.square);
}

INSTANTIATE_TEST_SUITE_P(Cases, SquareNumbering,
                         ::testing::Values(SquarePoint{10, 1, 1, 0}, SquarePoint{10, 5, 9, 0}, SquarePoint{10, 6, 0, 1},
                                           SquarePoint{10, 50, 8, 9}, SquarePoint{8, 1, 1, 0},
                                           SquarePoint{8, 5, 0, 1}, SquarePoint{8, 32, 6, 7}));

TEST(Geometry, EveryPlayableSquareRoundTripsAndLightSquaresAreZero) {
    for (const Dimension* dim : {&Dimension8x8(), &Dimension10x10()}) {
        const int n = dim->GetLineCount();
        int playable = 0;
        for (std::int16_t y = 0; y < n; ++y) {
            for (std::int16_t x = 0; x < n; ++x) {
                const int square = dim->PointToSquare(CBasePoint(x, y));
                // Where x and y are both even or both odd the square is light: (0,0) gives 0,
                // while (1,0) gives 1.
                if (x % 2 == y % 2) {
                    EXPECT_EQ(square, 0) << x << "," << y;
                } else {
                    ++playable;
                    EXPECT_EQ(dim->SquareToPoint(square), CBasePoint(x, y));
                }
            }
        }
        EXPECT_EQ(playable, dim->GetSquareCount());
    }
}

TEST(Geometry, SubtypeTwoSelectsTheSmallBoardAndEverythingElseTheLarge) {
    EXPECT_EQ(GetDimension(2).GetLineCount(), 8);
    for (std::int16_t subtype : {0, 1, 3, -1, 100}) {
        EXPECT_EQ(GetDimension(subtype).GetLineCount(), 10) << subtype;
    }
    EXPECT_EQ(&GetDimension(2), &GetDimension(2)); // one instance for the whole run
}

TEST(Geometry, InitialPositionFillsTwoFifthsPerSideAndClearsTheRest) {
    Snapshot s;
    s.board.fill(0x13); // leftovers must be cleared
    Dimension10x10().SetInitialPosition(s);
    EXPECT_EQ(s[0], 0);
    for (int n = 1; n <= 50; ++n) {
        EXPECT_EQ(s[n], n <= 20 ? kManSide1 : n <= 30 ? kEmpty : kManSide0) << n;
    }
    Dimension8x8().SetInitialPosition(s);
    // Runs on to 50 although this board ends at 32: the men that the large position left on 33 to
    // 50 must be gone.
    for (int n = 1; n <= 50; ++n) {
        EXPECT_EQ(s[n], n <= 12 ? kManSide1 : n <= 20 ? kEmpty : n <= 32 ? kManSide0 : kEmpty) << n;
    }
}

TEST(Geometry, PromotionRowDependsOnTheSideNibbleOnly) {
    const Dimension& big = Dimension10x10();
    // The high nibble is the side: 0x1_ promotes on the last row, 46 to 50 here, and 0x0_ on the
    // first, 1 to 5.
    EXPECT_TRUE(big.IsPromotionSquare(0x12, 46));
    EXPECT_TRUE(big.IsPromotionSquare(0x13, 46));
    EXPECT_FALSE(big.IsPromotionSquare(0x02, 46));
    EXPECT_TRUE(big.IsPromotionSquare(0x02, 5));
    EXPECT_FALSE(big.IsPromotionSquare(0x02, 6));
    EXPECT_FALSE(big.IsPromotionSquare(0x12, 45));
    const Dimension& small = Dimension8x8();
    EXPECT_TRUE(small.IsPromotionSquare(0x12, 29));
    EXPECT_FALSE(small.IsPromotionSquare(0x12, 28));
    EXPECT_TRUE(small.IsPromotionSquare(0x02, 4));
    EXPECT_FALSE(small.IsPromotionSquare(0x02, 5));
}

TEST(Geometry, ViewRotationTurnsTheBoardOnlyForTheOtherSide) {
    const Dimension& dim = Dimension10x10();
    const CBasePoint p = dim.SquareToPoint(1);
    EXPECT_EQ(MapToView(0, 0, p, 10, 10), p);
    const CBasePoint turned = MapToView(0, 1, p, 10, 10);
    EXPECT_EQ(dim.PointToSquare(turned), 50); // square 1 is drawn where 50 would be
    EXPECT_EQ(MapToView(0, 1, turned, 10, 10), p); // its own inverse
    // Half a turn takes square n to the square count plus one minus n: 51 - 50 = 1 here, 33 - 32 =
    // 1 on the small board.
    EXPECT_EQ(MapSquareToView(0, 1, 50, dim), 1);
    EXPECT_EQ(MapSquareToView(1, 1, 50, dim), 50);
    EXPECT_EQ(MapSquareToView(1, 0, 32, Dimension8x8()), 1);
}

TEST(Geometry, StepWalksTheDirectionTableAndStopsAtTheEdge) {
    const Dimension& dim = Dimension10x10();
    // Directions go clockwise from up-left: square 28 is the point (4,5), and direction 0 leads to
    // (3,4), which is 22.
    EXPECT_EQ(dim.Step(28, 0), 22);
    EXPECT_EQ(dim.Step(28, 1), 23);
    EXPECT_EQ(dim.Step(28, 2), 33);
    EXPECT_EQ(dim.Step(28, 3), 32);
    EXPECT_EQ(dim.Step(1, 0), 0);
    EXPECT_EQ(dim.Step(5, 1), 0);
    // Square 6 is at (0,1), so this step leaves by the left side although there is a row below.
    EXPECT_EQ(dim.Step(6, 3), 0);
    EXPECT_EQ(dim.Step(46, 2), 0);
}

} // namespace
} // namespace tavlero
