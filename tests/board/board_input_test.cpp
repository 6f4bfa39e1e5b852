// Mouse input on the board window, through real mouse events at the pixels where the board draws the
// squares, for both board sizes and both sides of the table (unrotated and rotated).
#include "board_fixture.h"
#include "companions/bitmap_viewer.h"
#include "players/player_time_control.h"
#include "tests/support/table_setup.h"

#include <QListWidget>
#include <gtest/gtest.h>

namespace tavlero::test {
namespace {

using Squares = std::vector<int>;

class BoardInput : public ::testing::TestWithParam<BoardCase> {
protected:
    BoardTable t{GetParam()};
    bool tenByTen() const { return GetParam().subtype != 2; }

    // The squares of the side-0 scenario at the start: the front row (movable), the back row (blocked),
    // an empty square and a piece of the opponent.
    int men() { return t.S() * 2 / 5; }
    int Front(int i = 0) { return t.Sq(t.S() - men() + 1 + i); }
    int Back() { return t.Sq(t.S()); }
    int Empty() { return t.Sq(men() + 1); }
    int Opponent() { return t.Sq(1); }
    std::string StartFen() { return tenByTen() ? "W:W31-50:B1-20" : "W:W21-32:B1-12"; }

    // The game is on and it is the local player's turn.
    void OwnTurn() {
        t.BeginGame(t.seats.localSeat);
        t.SetPosition(t.Scenario(StartFen()), t.Side(0));
    }
    Squares Targets(int from) {
        Squares out;
        t.board().Rules().GetTargets(from, out);
        return out;
    }
};

TEST_P(BoardInput, TheRotatedBoardDrawsEachSquareWhereTheMirroredOneIsUnrotated) {
    for (int n = 1; n <= t.S(); ++n) {
        ASSERT_EQ(t.Pixel(t.Sq(n)), t.board().BoardToPixel(t.dim().SquareToPoint(n))) << n;
        ASSERT_EQ(t.board().PointUnderPixel(t.Pixel(n).x(), t.Pixel(n).y()), t.dim().SquareToPoint(n)) << n;
    }
}

TEST_P(BoardInput, AnEmptySquareOrTheMarginDoesNothingAndIsSilent) {
    OwnTurn();
    const QSize size = t.board().size();
    // The right and bottom margins lie beyond the last column and row; there the square formula would
    // name a real square of the next row if the point were not tested first.
    const int row1 = t.board().BoardToPixel(CBasePoint(0, 1)).y();
    const int column1 = t.board().BoardToPixel(CBasePoint(1, 0)).x();
    for (const QPoint at : {t.Pixel(Empty()), QPoint(0, 0), QPoint(size.width() - 1, size.height() - 1),
                            QPoint(size.width() - 1, row1), QPoint(column1, size.height() - 1)}) {
        t.Click(at);
        EXPECT_FALSE(t.board().HasSelection()) << at.x() << "," << at.y();
    }
    EXPECT_TRUE(t.Sounds().empty());
    EXPECT_TRUE(t.board().TargetMarks().empty());
    EXPECT_TRUE(t.env.prompter().prompts().empty());
}

TEST_P(BoardInput, APieceThatCannotMovePlays504) {
    OwnTurn();
    t.ClickSquare(Back());
    t.ClickSquare(Opponent());
    EXPECT_EQ(t.Sounds(), (std::vector<int>{504, 504}));
    EXPECT_FALSE(t.board().HasSelection());

    // With a piece selected, a blocked piece is refused too and the selection stays.
    t.ClickSquare(Front());
    ASSERT_TRUE(t.board().HasSelection());
    t.ClickSquare(Back());
    EXPECT_EQ(t.Sounds().size(), 3u);
    EXPECT_EQ(t.board().SelectionMarks(), Squares{Front()});

    // Silent when the sound setting is off.
    t.tablePort.sound = false;
    t.ClickSquare(Opponent());
    EXPECT_EQ(t.Sounds().size(), 3u);
}

TEST_P(BoardInput, SelectingHoveringAndSendingAMove) {
    OwnTurn();
    t.HoverSquare(Front(1));
    EXPECT_EQ(t.board().cursor().shape(), Qt::CrossCursor);
    t.HoverSquare(Back());
    EXPECT_EQ(t.board().cursor().shape(), Qt::ArrowCursor);

    const int from = Front(1);
    t.ClickSquare(from);
    ASSERT_TRUE(t.board().HasSelection());
    EXPECT_EQ(t.board().SelectionMarks(), Squares{from});
    const Squares targets = Targets(from);
    ASSERT_EQ(targets.size(), 2u);
    EXPECT_EQ(t.board().TargetMarks(), targets);

    // The target under the mouse joins the selection marks, and leaves them again.
    t.HoverSquare(targets[1]);
    EXPECT_EQ(t.board().SelectionMarks(), (Squares{from, targets[1]}));
    t.HoverSquare(Empty());
    EXPECT_EQ(t.board().SelectionMarks(), Squares{from});

    // Another movable piece takes over the selection.
    t.ClickSquare(Front(2));
    EXPECT_EQ(t.board().SelectionMarks(), Squares{Front(2)});
    t.ClickSquare(from);

    t.env.clockSettings().SetElapsed(7);
    t.board().GetPosition().SetMoveNumber(3);
    t.ClickSquare(targets[1]);
    const auto sent = t.SentMoves();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].from, from);
    EXPECT_EQ(sent[0].to, targets[1]);
    EXPECT_EQ(sent[0].side, t.localSide());
    EXPECT_EQ(sent[0].pieceKind, kPieceKindMan);
    EXPECT_EQ(sent[0].clock, 7);
    EXPECT_EQ(sent[0].moveNumber, 3);
    // One route: no choice was asked for.
    EXPECT_EQ(sent[0].routeIndex, 0);
    EXPECT_TRUE(t.env.prompter().prompts().empty());
    EXPECT_TRUE(t.Sounds().empty());

    // Locked until the move comes back: clicks are refused, the mouse shows the arrow, the marks stay.
    EXPECT_TRUE(t.board().MoveLock());
    EXPECT_FALSE(t.board().HasSelection());
    EXPECT_EQ(t.board().TargetMarks(), targets);
    t.ClickSquare(Front(2));
    EXPECT_EQ(t.Sounds(), std::vector<int>{504});
    t.HoverSquare(Front(2));
    EXPECT_EQ(t.board().cursor().shape(), Qt::ArrowCursor);
    EXPECT_EQ(t.SentMoves().size(), 1u);
}

TEST_P(BoardInput, BeforeTheStartOnesOwnPieceShowsTheHint) {
    t.SetPosition(t.Scenario(StartFen()), t.Side(0));
    for (const std::int16_t state : {0, 1}) {
        test::TableSetUp(t.context()).State(static_cast<TableState>(state));
        t.env.prompter().clear();
        t.env.sound().clear();

        t.ClickSquare(Front());
        EXPECT_EQ(t.Sounds(), std::vector<int>{504});
        ASSERT_EQ(t.env.prompter().prompts().size(), 1u);
        const Prompt& box = t.env.prompter().prompts()[0];
        EXPECT_EQ(box.text, QString::fromUtf8("提示：请双方都按“开始”按钮后方可进行游戏！"));
        EXPECT_EQ(box.title, QString::fromUtf8("国际跳棋"));
        EXPECT_EQ(box.icon, platform::MessageIcon::Information);
        EXPECT_FALSE(t.board().HasSelection());

        // An empty square or the opponent's piece only sounds.
        t.ClickSquare(Empty());
        t.ClickSquare(Opponent());
        EXPECT_EQ(t.Sounds(), (std::vector<int>{504, 504, 504}));
        EXPECT_EQ(t.env.prompter().prompts().size(), 1u);
        t.HoverSquare(Front());
        EXPECT_EQ(t.board().cursor().shape(), Qt::ArrowCursor);
    }
}

// While the opponent moves, a pick makes a premove (board_premove_test.cpp).
TEST_P(BoardInput, AWatcherNeverSelectsAndTheCursorStaysAnArrow) {
    // A watcher's mouse never changes, even on the watched player's turn; nor while a game is being
    // restored or the connection is down.
    OwnTurn();
    t.context().WatchMode = WatchMode::kWatcher;
    t.HoverSquare(Front());
    EXPECT_EQ(t.board().cursor().shape(), Qt::ArrowCursor);
    // Nor do his clicks select or lock anything.
    t.ClickSquare(Front());
    EXPECT_FALSE(t.board().HasSelection());
    EXPECT_TRUE(t.board().TargetMarks().empty());
    EXPECT_FALSE(t.board().MoveLock());
    EXPECT_TRUE(t.Sounds().empty());
    t.context().WatchMode = WatchMode::kPlayer;
    test::TableSetUp(t.context()).RestorePhase(2);
    t.HoverSquare(Front());
    EXPECT_EQ(t.board().cursor().shape(), Qt::ArrowCursor);
    test::TableSetUp(t.context()).RestorePhase(1);
    t.context().ConnectionDown = 1;
    t.HoverSquare(Front());
    EXPECT_EQ(t.board().cursor().shape(), Qt::ArrowCursor);
    t.context().ConnectionDown = 0;
    t.HoverSquare(Front());
    EXPECT_EQ(t.board().cursor().shape(), Qt::CrossCursor);
}

TEST_P(BoardInput, AForcedPieceIsMarkedBeforeAnyClick) {
    // The opponent's man steps next to ours: ours must take it, and it is the only piece that can move.
    const auto [fen, from, to, forced, jump] =
        tenByTen() ? std::tuple{"B:W28,45:B18", 18, 23, 28, 19} : std::tuple{"B:W23,28:B15", 15, 19, 23, 16};
    t.BeginGame(static_cast<std::int16_t>(1 - t.seats.localSeat));
    t.SetPosition(t.Scenario(fen), t.Side(1));
    t.Relay(t.Sq(from), t.Sq(to), t.Side(1));
    EXPECT_EQ(t.board().TargetMarks(), Squares{t.Sq(forced)});
    EXPECT_EQ(t.board().LastMoveMarks(), (Squares{t.Sq(from), t.Sq(to)}));
    EXPECT_FALSE(t.board().HasSelection());

    // The mark is on the screen: the forced piece's square looks different once the mark is gone.
    for (int i = 0; i < 40 && t.board().Animation().Running(); ++i) {
        t.Frame();
    }
    t.board().repaint();
    const QImage marked = t.board().LastFrame();
    t.board().ClearSelection();
    t.board().repaint();
    const QImage plain = t.board().LastFrame();
    const QPoint c = t.Pixel(t.Sq(forced));
    const int half = t.board().Geometry().squareWidth / 2;
    int differing = 0;
    for (int y = c.y() - half; y < c.y() + half; ++y) {
        for (int x = c.x() - half; x < c.x() + half; ++x) {
            differing += Near(At(marked, {x, y}), At(plain, {x, y}), 8) ? 0 : 1;
        }
    }
    EXPECT_GT(differing, 4 * half) << "the target mark should ring the square";

    t.ClickSquare(t.Sq(forced));
    EXPECT_EQ(t.board().TargetMarks(), Squares{t.Sq(jump)});
}

TEST_P(BoardInput, TwoRoutesOpenTheChoiceAndTheSecondIsSent) {
    // A king takes two men on one diagonal and may stop on either square between them.
    const auto [fen, from, to] =
        tenByTen() ? std::tuple{"W:WK5:B28,41", 5, 46} : std::tuple{"W:WK4:B15,25", 4, 29};
    OwnTurn();
    t.SetPosition(t.Scenario(fen), t.Side(0));
    std::vector<Squares> routes;
    t.board().Rules().GetRoutes(t.Sq(from), t.Sq(to), routes);
    ASSERT_EQ(routes.size(), 2u);

    bool opened = false;
    t.prompter.onModal = [&](platform::ModalDialog& modal) {
        auto* dialog = dynamic_cast<CPromoteDlg*>(&modal);
        ASSERT_NE(dialog, nullptr);
        opened = true;
        dialog->show();
        QApplication::processEvents();
        EXPECT_EQ(t.board().RoutePreview(), routes[0]);
        QListWidget* list = dialog->List();
        const QRect row = list->visualItemRect(list->item(1));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, row.center());
        EXPECT_EQ(t.board().RoutePreview(), routes[1]);
        QTest::mouseClick(dialog->ConfirmButton(), Qt::LeftButton);
        t.env.clock().advance(0); // the button's press arrives as a posted message
        EXPECT_TRUE(dialog->Ended());
    };
    t.ClickSquare(t.Sq(from));
    t.ClickSquare(t.Sq(to));
    EXPECT_TRUE(opened);
    const auto sent = t.SentMoves();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].routeIndex, 1);
    EXPECT_EQ(sent[0].pieceKind, kPieceKindKing);
    EXPECT_TRUE(t.board().RoutePreview().empty());
    ASSERT_EQ(t.env.prompter().prompts().size(), 1u);
    EXPECT_EQ(t.env.prompter().prompts()[0].dialogName, "CPromoteDlg");
}

INSTANTIATE_TEST_SUITE_P(Board, BoardInput,
                         ::testing::Values(BoardCase{1, 0}, BoardCase{1, 1}, BoardCase{2, 0},
                                           BoardCase{2, 1}),
                         [](const auto& info) { return CaseName(info.param); });

} // namespace
} // namespace tavlero::test
