/*
 * Checks that ParseFen turns a FEN text into a board and a side to move, that ToFen writes the
 * position back, and that malformed texts are refused with an error.
 */
#include <gtest/gtest.h>

#include "rules/fen.h"

namespace tavlero {
namespace {

TEST(Fen, ReadsRangesKingsAndTheSideToMove) {
    const auto p = ParseFen("B:WK10,31-33:B1,K45.", Dimension10x10());
    ASSERT_TRUE(p.has_value());
    EXPECT_EQ(p->sideToMove, 1);
    EXPECT_EQ(p->board[10], kKingSide0);
    EXPECT_EQ(p->board[31], kManSide0);
    EXPECT_EQ(p->board[33], kManSide0);
    EXPECT_EQ(p->board[1], kManSide1);
    EXPECT_EQ(p->board[45], kKingSide1);
    // The range comes back as single squares and the final dot is gone, so this differs from the
    // input; the round trip below compares boards.
    EXPECT_EQ(ToFen(p->board, p->sideToMove, Dimension10x10()), "B:WK10,31,32,33:B1,K45");
    const auto back = ParseFen(ToFen(p->board, 1, Dimension10x10()), Dimension10x10());
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->board, p->board);
}

TEST(Fen, RefusesWhatIsNotAPositionOfThisBoard) {
    std::string error;
    for (const char* bad : {"", "X:W1", "W:W51", "W:W0", "W:W5-3", "W:W1:B1", "W:Q1", "W:W1-", "W:Wabc", "W;W1"}) {
        error.clear();
        EXPECT_FALSE(ParseFen(bad, Dimension10x10(), &error).has_value()) << bad;
        EXPECT_FALSE(error.empty()) << bad;
    }
    // Square 33 is one past the 32 squares of this board.
    EXPECT_FALSE(ParseFen("W:W33", Dimension8x8()).has_value());
    EXPECT_TRUE(ParseFen("W:W32", Dimension8x8()).has_value());
}

} // namespace
} // namespace tavlero
