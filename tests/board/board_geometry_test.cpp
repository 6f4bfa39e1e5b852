#include "table/board/board_geometry.h"

#include <gtest/gtest.h>

namespace tavlero {
namespace {

const BoardGeometry k10x10{58, 58, QPoint(49, 49)};

TEST(BoardGeometry, CentreOfAPoint) {
    EXPECT_EQ(k10x10.BoardToPixel(CBasePoint(0, 0)), QPoint(49, 49));
    EXPECT_EQ(k10x10.BoardToPixel(CBasePoint(9, 0)), QPoint(49 + 9 * 58, 49));
    EXPECT_EQ(k10x10.BoardToPixel(CBasePoint(3, 7)), QPoint(49 + 3 * 58, 49 + 7 * 58));
}

TEST(BoardGeometry, EveryPixelOfACellMapsToItsPoint) {
    for (int x = 0; x < 10; ++x) {
        const QPoint c = k10x10.BoardToPixel(CBasePoint(static_cast<std::int16_t>(x), 4));
        // The cell runs from centre - W/2 to centre + W/2 - 1.
        for (int px = c.x() - 29; px <= c.x() + 28; ++px) {
            ASSERT_EQ(k10x10.PixelToBoard(px, c.y()), CBasePoint(static_cast<std::int16_t>(x), 4)) << px;
        }
        EXPECT_EQ(k10x10.PixelToBoard(c.x() + 29, c.y()).x, x + 1);
    }
}

TEST(BoardGeometry, EdgesOfTheWindow) {
    // Truncation toward zero: less than a cell left of the grid is still column 0, and the right-hand
    // margin of the window lies beyond the last column.
    EXPECT_EQ(k10x10.PixelToBoard(0, 0), CBasePoint(0, 0));
    EXPECT_EQ(k10x10.PixelToBoard(-30, 0).x, 0);
    EXPECT_EQ(k10x10.PixelToBoard(-40, 0).x, -1);
    EXPECT_EQ(k10x10.PixelToBoard(619, 619), CBasePoint(10, 10));
    // A skin without a square size does not divide by zero.
    EXPECT_EQ((BoardGeometry{0, 0, QPoint(49, 49)}.PixelToBoard(300, 300)), CBasePoint(0, 0));
    // Far outside the window the point stays outside the board.
    EXPECT_GT(k10x10.PixelToBoard(2'000'000'000, 0).x, 9);
}

} // namespace
} // namespace tavlero
