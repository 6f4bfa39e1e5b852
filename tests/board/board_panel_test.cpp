// The board panel: what it sets up, where it puts the board window, and what it takes with it.
#include "board_fixture.h"
#include "players/player_manager.h"
#include "skin/game_style.h"
#include "table/board/board_show_elements.h"

#include <gtest/gtest.h>

namespace tavlero::test {
namespace {

TEST(BoardPanel, AttachAndLayoutFollowTheSkin) {
    for (const std::int16_t subtype : {1, 2}) {
        BoardTable t{BoardCase{subtype, 0}};
        const CSkinManager& skin = t.env.skin();
        CDraughtsBoard& board = t.board();
        EXPECT_EQ(board.parentWidget(), t.owner.get());
        EXPECT_EQ(board.objectName(), "102");
        EXPECT_TRUE(board.isVisible());
        EXPECT_FALSE(t.env.clock().isActive(board, kBoardTimerId)) << "a board at rest has no timer";
        EXPECT_EQ(board.geometry(), QRect(QPoint(0, 0), skin.chessboardrect.ToQRect().size()));
        EXPECT_EQ(board.BoardSize(), skin.chessboardrect.ToQRect().size());
        EXPECT_EQ(board.Geometry().squareWidth, skin.pieceintervalsize.cx);
        EXPECT_EQ(board.Geometry().origin, skin.chessoffset.ToQPoint());
        EXPECT_EQ(t.panel->Style().GetPieceElements()->PieceSize(), skin.piecesize);
        EXPECT_FALSE(t.panel->Style().GetPieceElements()->PieceImage().isNull());
        const int squares = subtype == 2 ? 32 : 50;
        EXPECT_EQ(board.Columns(), subtype == 2 ? 8 : 10);
        EXPECT_EQ(board.PlayableSquares().size(), static_cast<std::size_t>(squares));
        EXPECT_EQ(board.PlayableSquares().back(), squares);
        EXPECT_EQ(t.context().TableState, TableState::kWaiting);
        EXPECT_EQ(t.context().BottomSide, 0);
    }
}

TEST(BoardPanel, CellsOfThePieceStrip) {
    CChnChessPieceShowElements elements;
    const std::vector<std::pair<std::uint8_t, int>> cells{{0x02, 0},  {0x03, 1},  {0x12, 2},  {0x13, 3},
                                                          {0x00, -1}, {0x04, -1}, {0x22, -1}, {0xFF, -1}};
    for (const auto& [code, cell] : cells) {
        EXPECT_EQ(elements.GetCellIndex(code), cell) << int(code);
        if (const CBasePiece* piece = PieceForCode(code)) {
            EXPECT_EQ(elements.GetCellIndex(*piece), cell) << int(code);
            EXPECT_EQ(elements.ImageOf(*piece), nullptr);
        }
    }
    // Without images a cell is empty, and an empty image is never drawn.
    EXPECT_TRUE(elements.PieceCell(0x02).isNull());
}

TEST(BoardPanel, ATableResetClearsTheMarksAndStopsTheAnimation) {
    BoardTable t{BoardCase{1, 0}};
    t.BeginGame(0);
    t.ClickSquare(32);
    t.Relay(32, 28, 0);
    ASSERT_TRUE(t.board().Animation().Running());
    ASSERT_FALSE(t.board().LastMoveMarks().empty());
    t.board().SetRoutePreview({});
    t.Deliver(MSG_TABLE_RESET, TableReset{});
    EXPECT_FALSE(t.board().Animation().Running());
    EXPECT_TRUE(t.board().LastMoveMarks().empty());
    EXPECT_TRUE(t.board().TargetMarks().empty());
    EXPECT_TRUE(t.board().SelectionMarks().empty());
    EXPECT_FALSE(t.board().HasSelection());
    EXPECT_FALSE(t.board().MoveLock());
    EXPECT_EQ(t.board().PlayableSquares().size(), 50u);
}

// The step timer runs while a piece moves: started by the move, stopped on the tick after its last
// frame, and then the board neither wakes nor paints until the next move.
TEST(BoardPanel, TheStepTimerRunsOnlyWhileAMoveIsAnimated) {
    BoardTable t{BoardCase{1, 0}};
    t.BeginGame(0);
    t.Flush();
    t.Relay(32, 28, 0);
    EXPECT_EQ(t.env.clock().interval(t.board(), kBoardTimerId), kBoardTimerMs);
    for (int tick = 0; tick < 60 && t.board().Animation().Running(); ++tick) {
        t.Frame();
    }
    ASSERT_FALSE(t.board().Animation().Running());
    t.Frame();
    EXPECT_FALSE(t.env.clock().isActive(t.board(), kBoardTimerId));
    const int painted = t.board().FramesPainted();
    t.env.clock().advance(60000);
    t.Flush();
    EXPECT_EQ(t.board().FramesPainted(), painted);
}

TEST(BoardPanel, ItsEndTakesTheBoardWindowWithIt) {
    BoardTable t{BoardCase{1, 0}};
    ASSERT_NE(t.panel->Style().GetPieceElements(), nullptr);
    t.panel.reset();
    EXPECT_TRUE(t.owner->children().isEmpty()) << "the board window went with the panel";
}

TEST(BoardPanel, AnOwnerDestroyedFirstTakesTheBoardWindowWithIt) {
    BoardTable t{BoardCase{1, 0}};
    t.owner.reset();
    EXPECT_EQ(t.panel->Board(), nullptr);
    t.panel.reset(); // must not destroy the board window a second time
}

// Before the first game nobody has a side yet: the board shows the bottom side's view, square 1 where it
// stands for the first mover, not turned for a side nobody has.
TEST(BoardPanel, BeforeTheSidesAreDealtTheBoardIsNotTurned) {
    for (std::int16_t subtype : {1, 2}) {
        BoardTable t{BoardCase{subtype, 1}};
        for (auto& [seat, player] : t.seats.players) {
            player.side = -1;
        }
        ASSERT_EQ(t.seats.LocalSide(), -1);
        EXPECT_EQ(t.board().SquareCentre(1), t.board().BoardToPixel(t.dim().SquareToPoint(1))) << subtype;
    }
}

TEST(BoardPanel, OfflineReviewIsNeverRotatedAndMovesForTheSideToMove) {
    BoardTable t{BoardCase{1, 1}}; // the local user plays side 1
    t.context().OfflineReview = true;
    t.BeginGame(0); // seat 0, side 0, moves first
    EXPECT_EQ(t.board().SquareCentre(1), t.board().BoardToPixel(t.dim().SquareToPoint(1)));
    // Clicks land on the unrotated squares and move for the seat to move.
    const QPoint at = t.board().BoardToPixel(t.dim().SquareToPoint(32));
    t.Click(at);
    ASSERT_TRUE(t.board().HasSelection());
    t.Click(t.board().BoardToPixel(t.dim().SquareToPoint(28)));
    ASSERT_EQ(t.SentMoves().size(), 1u);
    EXPECT_EQ(t.SentMoves()[0].from, 32);
    EXPECT_EQ(t.SentMoves()[0].side, 0);
}

} // namespace
} // namespace tavlero::test
