#include "rules/fen.h"
#include "study/board_study_imp.h"
#include "study/study_geometry.h"
#include "study/study_facts.h"
#include "tests/study/study_fixture.h"
#include "tests/support/table_fakes.h"

#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

namespace tavlero::test {
namespace {

// A study opened before the sides are dealt starts from the opening as a game does: the first mover
// plays side 0, the other seat side 1; dealt sides are kept as they are.
TEST(StudyFacts, SidesNotDealtYetAreTheOnesTheFirstMoverWouldGet) {
    FakeSeats seats;
    seats.localSeat = 1;
    seats.firstMoveSeat = 1;
    seats.players[0] = FakePlayer{1, "a", "a", -1};
    seats.players[1] = FakePlayer{2, "b", "b", -1};
    StudyTableFacts facts = StudyFactsFromSeats(seats, 2, 1, 0);
    ASSERT_EQ(facts.seats.size(), 2u);
    EXPECT_EQ(facts.seats[0].seat, 1);
    EXPECT_EQ(facts.seats[0].side, 0) << "the first mover";
    EXPECT_EQ(facts.seats[1].side, 1);

    seats.players[0].side = 0;
    seats.players[1].side = 1;
    facts = StudyFactsFromSeats(seats, 2, 1, 0);
    EXPECT_EQ(facts.seats[0].side, 1) << "dealt sides stay";
}

TEST(StudyGeometry, FollowsTheBoardInForce) {
    struct Case {
        std::int16_t subtype;
        int size, ox, oy, square, piece, lines;
    };
    for (const Case c : {Case{1, 354, 28, 28, 33, 30, 10}, Case{2, 362, 33, 34, 42, 38, 8},
                         // Any subtype but 2 plays on 10x10, and its study draws 10x10 too.
                         Case{0, 354, 28, 28, 33, 30, 10}, Case{7, 354, 28, 28, 33, 30, 10}}) {
        const StudyGeometry g = StudyGeometryFor(GetDimension(c.subtype));
        EXPECT_EQ(g.boardSize, QSize(c.size, c.size)) << c.subtype;
        EXPECT_EQ(g.origin, QPoint(c.ox, c.oy)) << c.subtype;
        EXPECT_EQ(g.squareWidth, c.square) << c.subtype;
        EXPECT_EQ(g.squareHeight, c.square) << c.subtype;
        EXPECT_EQ(g.pieceSize, c.piece) << c.subtype;
        EXPECT_EQ(g.lines, c.lines) << c.subtype;
    }
}

TEST(StudyGeometry, EveryPixelOfACellMapsToItsPoint) {
    const StudyGeometry g = StudyGeometryFor(Dimension10x10());
    EXPECT_EQ(g.BoardToPixel({2, 3}), QPoint(28 + 66, 28 + 99));
    // The cell of (0, 0) runs from 28 - 16 to 28 + 16; a pixel just left of the board is still column 0.
    EXPECT_EQ(g.PixelToBoard(12, 12), (CBasePoint{0, 0}));
    EXPECT_EQ(g.PixelToBoard(44, 44), (CBasePoint{0, 0}));
    EXPECT_EQ(g.PixelToBoard(45, 45), (CBasePoint{1, 1}));
    EXPECT_EQ(g.PixelToBoard(0, 353), (CBasePoint{0, 10}));
    StudyGeometry none;
    EXPECT_EQ(none.PixelToBoard(100, 100), (CBasePoint{0, 0}));
}

TEST(StudyPanel, CentresTheBoardAsAVisibleChildAndRaisesANegativeCorner) {
    StudyFixture t;
    CChnBoardStudyImp panel(TwoSeats(1), t.Services());
    QWidget owner;
    panel.Attach(&owner, &owner);
    CChnChessBoardStudy* board = panel.Board();
    ASSERT_NE(board, nullptr);
    EXPECT_EQ(board->parentWidget(), &owner);
    EXPECT_EQ(board->objectName(), "104");
    EXPECT_FALSE(board->isHidden());
    panel.Layout(100, 50, 400, 400);
    EXPECT_EQ(board->geometry(), QRect(100 + 23, 50 + 23, 354, 354));
    panel.Layout(-10, 0, 300, 354); // (300 - 354) / 2 = -27 → -37, raised to 0
    EXPECT_EQ(board->geometry(), QRect(0, 0, 354, 354));
    // A new board stands at the start with the first mover's side to move and nothing marked.
    EXPECT_EQ(board->GetPosition().History().size(), 1u);
    EXPECT_EQ(board->SideToMove(), 0);
    EXPECT_TRUE(board->LastMoveMarks().empty());
}

TEST(StudyPanel, SurvivesItsOwnerDestroyingTheBoard) {
    StudyFixture t;
    CChnBoardStudyImp panel(TwoSeats(1), t.Services());
    {
        QWidget owner;
        panel.Attach(&owner, &owner);
    }
    EXPECT_EQ(panel.Board(), nullptr);
    panel.Layout(0, 0, 10, 10);
}

class StudyBoardInput : public ::testing::Test {
protected:
    StudyBoardInput() { t.Open(); }
    StudyFixture t;
};

TEST_F(StudyBoardInput, ClicksSelectRefuseAndMoveForTheSideToMove) {
    t.ClickSquare(25); // an empty square: nothing, silently
    EXPECT_FALSE(t.board().HasSelection());
    EXPECT_TRUE(t.sound.played().empty());

    t.ClickSquare(45); // a piece that cannot move
    EXPECT_FALSE(t.board().HasSelection());
    EXPECT_EQ(t.sound.played(), std::vector<int>{504});

    t.ClickSquare(32);
    EXPECT_TRUE(t.board().HasSelection());
    EXPECT_EQ(t.board().TargetMarks(), (std::vector<int>{27, 28}));
    t.ClickSquare(31); // another movable piece takes the selection
    EXPECT_EQ(t.board().TargetMarks(), (std::vector<int>{26, 27}));
    t.ClickSquare(19); // the other side's piece, while one is selected
    EXPECT_EQ(t.sound.played(), (std::vector<int>{504, 504}));
    EXPECT_TRUE(t.board().HasSelection());

    t.settings.sound = 0;
    t.ClickSquare(45);
    EXPECT_EQ(t.sound.played().size(), 2u);

    t.ClickSquare(31);
    t.ClickSquare(26);
    EXPECT_FALSE(t.board().HasSelection());
    EXPECT_EQ(t.board().GetPosition().Notation(), std::vector<std::string>{"31--26"});
    EXPECT_EQ(t.board().SideToMove(), 1);
    EXPECT_EQ(t.board().TurnSeat(), 1);
    EXPECT_EQ(t.board().LastMoveMarks(), (std::vector<int>{31, 26}));
    const MoveRecord last = t.board().GetPosition().Moves().back();
    EXPECT_EQ(last.side, 0);
    EXPECT_EQ(last.pieceKind, kPieceKindMan);

    // Now black's pieces move, white's do not: no lock, no turn at the table, nothing sent.
    t.ClickSquare(32);
    EXPECT_FALSE(t.board().HasSelection());
    t.ClickSquare(17);
    EXPECT_TRUE(t.board().HasSelection());
    EXPECT_EQ(t.table.diagram.GetMoveCount(), 0);
}

TEST_F(StudyBoardInput, ClicksOffTheDarkSquaresDoNothing) {
    t.ClickSquare(32);
    const QPoint c = t.board().SquareCentre(32);
    t.mouse.Click(t.board(), c + QPoint(33, 0)); // the light square beside it
    EXPECT_TRUE(t.board().HasSelection());
    t.mouse.Click(t.board(), QPoint(360, 360)); // beyond the last row (not on this board at all)
    EXPECT_TRUE(t.board().HasSelection());
    EXPECT_TRUE(t.sound.played().empty());
}

TEST_F(StudyBoardInput, HoverShowsTheCrossOverMovablePiecesAndFollowsTargets) {
    t.HoverSquare(32);
    EXPECT_EQ(t.board().cursor().shape(), Qt::CrossCursor);
    t.HoverSquare(45);
    EXPECT_EQ(t.board().cursor().shape(), Qt::ArrowCursor);
    t.HoverSquare(19); // not the side to move
    EXPECT_EQ(t.board().cursor().shape(), Qt::ArrowCursor);
    t.ClickSquare(32);
    t.HoverSquare(28);
    EXPECT_EQ(t.board().SelectionMarks(), (std::vector<int>{32, 28}));
    t.HoverSquare(23);
    EXPECT_EQ(t.board().SelectionMarks(), std::vector<int>{32});
}

// The keyboard and the drag work here as on the table's board (they share the selection).
TEST_F(StudyBoardInput, KeysAndADragMoveAndEscOrARightClickCancel) {
    CChnChessBoardStudy& board = t.board();
    const auto key = [&](Qt::Key k) { QTest::keyClick(&board, k); };
    key(Qt::Key_Down); // the cursor starts on the first piece that can move
    ASSERT_NE(board.CursorSquare(), 0);
    // To the front row of white (the fourth row from the bottom), then pick and drop one row up.
    for (int i = 0; i < 10; ++i) {
        key(Qt::Key_Down);
    }
    for (int i = 0; i < 3; ++i) {
        key(Qt::Key_Up);
    }
    const int from = board.CursorSquare();
    key(Qt::Key_Return);
    ASSERT_TRUE(board.HasSelection()) << from;
    key(Qt::Key_Escape);
    EXPECT_FALSE(board.HasSelection());
    key(Qt::Key_Space);
    key(Qt::Key_Up);
    const int to = board.CursorSquare();
    key(Qt::Key_Space);
    ASSERT_EQ(board.GetPosition().Notation().size(), 1u);
    EXPECT_EQ(board.LastMoveMarks(), (std::vector<int>{from, to}));

    // Black by drag: dropped off a target it goes back, on a target it moves.
    t.mouse.Press(board, board.SquareCentre(17));
    t.mouse.Drag(board, board.SquareCentre(17) + QPoint(20, 20));
    EXPECT_EQ(board.DraggedSquare(), 17);
    t.mouse.Drag(board, board.SquareCentre(40));
    t.mouse.Release(board, board.SquareCentre(40));
    EXPECT_EQ(board.DraggedSquare(), 0);
    EXPECT_TRUE(board.HasSelection());
    EXPECT_EQ(board.GetPosition().Notation().size(), 1u);
    QTest::mouseClick(&board, Qt::RightButton, Qt::NoModifier, board.SquareCentre(17));
    EXPECT_FALSE(board.HasSelection());
    t.mouse.Press(board, board.SquareCentre(17));
    t.mouse.Drag(board, board.SquareCentre(22));
    t.mouse.Release(board, board.SquareCentre(22));
    EXPECT_EQ(board.GetPosition().Notation().back(), "17--22");
}

TEST(StudyRoutes, TwoRoutesAskTheChooserWhileTheBoardPreviewsThem) {
    StudyFixture t;
    // A king takes two men on one diagonal and may stop on either square between them.
    const auto fen = ParseFen("W:WK5:B28,41", Dimension10x10());
    ASSERT_TRUE(fen.has_value());
    t.table.diagram.ResetGame();
    t.table.diagram.AddMove(MoveRecord{}, fen->board); // a game whose history starts there
    t.Open();
    ASSERT_EQ(t.board().GetPosition().Current(), fen->board);

    std::vector<std::vector<int>> offered;
    t.routes.answer = [&](const std::vector<std::vector<int>>& routes,
                          const std::function<void(const std::vector<int>&)>& preview) {
        offered = routes;
        preview(routes[1]);
        EXPECT_EQ(t.board().RoutePreview(), routes[1]);
        return 1;
    };
    t.ClickSquare(5);
    t.ClickSquare(46);
    EXPECT_EQ(t.routes.asked, 1);
    ASSERT_EQ(offered.size(), 2u);
    EXPECT_TRUE(t.board().RoutePreview().empty());
    const MoveRecord last = t.board().GetPosition().Moves().back();
    EXPECT_EQ(last.routeIndex, 1);
    EXPECT_EQ(last.pieceKind, kPieceKindKing);
    EXPECT_EQ(t.board().GetPosition().Current()[46], kKingSide0);
    EXPECT_EQ(t.board().GetPosition().Current()[28], 0);
    EXPECT_EQ(t.board().GetPosition().Current()[41], 0);
    EXPECT_EQ(t.SelectedLine(),
              QString("1.  ") + QString::fromStdString(t.board().GetPosition().Notation().back()));

    // One route asks nothing; an answer out of range is taken as the nearest route.
    t.routes.answer = [](const auto&, const auto&) { return 9; };
    t.ClickLine(0);
    t.ClickSquare(5);
    t.ClickSquare(46);
    EXPECT_EQ(t.board().GetPosition().Moves().back().routeIndex, 1);
    EXPECT_EQ(t.routes.asked, 2);
}

} // namespace
} // namespace tavlero::test
