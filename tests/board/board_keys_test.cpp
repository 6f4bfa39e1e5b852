// The board by keyboard, by drag and drop, the cancel by Esc or a right click, and the flip: real key and
// mouse events at the board's pixels, for both board sizes and both sides of the table.
#include "board_fixture.h"

#include <QAction>
#include <QMenu>
#include <gtest/gtest.h>

namespace tavlero::test {
namespace {

using Squares = std::vector<int>;

class BoardKeys : public ::testing::TestWithParam<BoardCase> {
protected:
    BoardTable t{GetParam()};

    void OwnTurn() {
        t.BeginGame(t.seats.localSeat);
        t.SetPosition(t.Scenario(GetParam().subtype != 2 ? "W:W31-50:B1-20" : "W:W21-32:B1-12"), t.Side(0));
    }
    int Front() { return t.Sq(t.S() - t.S() * 2 / 5 + 1); }
    Squares Targets(int from) {
        Squares out;
        t.board().Rules().GetTargets(from, out);
        return out;
    }
    void Key(Qt::Key key) { QTest::keyClick(&t.board(), key); }
    void Drag(QPoint from, QPoint to) {
        t.mouse.Press(t.board(), from);
        t.mouse.Drag(t.board(), (from + to) / 2);
        t.mouse.Drag(t.board(), to);
    }
};

TEST_P(BoardKeys, TheArrowsMoveOverPlayableSquaresOnlyAndEnterPlaysAMove) {
    OwnTurn();
    // The cursor starts on a piece that can move, and every key leaves it on a playable square.
    Key(Qt::Key_Left);
    for (Qt::Key key :
         {Qt::Key_Left,  Qt::Key_Left,  Qt::Key_Left,  Qt::Key_Left,  Qt::Key_Left,  Qt::Key_Up,
          Qt::Key_Right, Qt::Key_Right, Qt::Key_Right, Qt::Key_Right, Qt::Key_Right, Qt::Key_Right,
          Qt::Key_Down,  Qt::Key_Down,  Qt::Key_Down,  Qt::Key_Down,  Qt::Key_Down,  Qt::Key_Down,
          Qt::Key_Down,  Qt::Key_Down,  Qt::Key_Down,  Qt::Key_Down,  Qt::Key_Down}) {
        Key(key);
        ASSERT_NE(t.board().CursorSquare(), 0);
    }
    // Down as far as it goes: the bottom row, the local player's back row.
    EXPECT_EQ(t.board().CursorPoint().y, t.board().Rows() - 1);
    for (int i = 0; i < t.board().Rows(); ++i) {
        Key(Qt::Key_Up);
    }
    EXPECT_EQ(t.board().CursorPoint().y, 0);

    // Back to the front row of the local player: four rows up from the bottom.
    for (int i = 0; i < t.board().Rows(); ++i) {
        Key(Qt::Key_Down);
    }
    for (int i = 0; i < t.board().Rows() * 2 / 5 - 1; ++i) {
        Key(Qt::Key_Up);
    }
    const int from = t.board().CursorSquare();
    ASSERT_EQ(Targets(from).size() > 0, true) << from;
    Key(Qt::Key_Return);
    ASSERT_TRUE(t.board().HasSelection());
    EXPECT_EQ(t.board().SelectionMarks(), Squares{from});
    Key(Qt::Key_Up);
    const int to = t.board().CursorSquare();
    const Squares targets = Targets(from);
    ASSERT_NE(std::find(targets.begin(), targets.end(), to), targets.end()) << to;
    EXPECT_EQ(t.board().SelectionMarks(), (Squares{from, to}));
    Key(Qt::Key_Space);
    const auto sent = t.SentMoves();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].from, from);
    EXPECT_EQ(sent[0].to, to);
}

TEST_P(BoardKeys, EscAndARightClickCancelTheSelection) {
    OwnTurn();
    t.ClickSquare(Front());
    ASSERT_TRUE(t.board().HasSelection());
    Key(Qt::Key_Escape);
    EXPECT_FALSE(t.board().HasSelection());
    EXPECT_TRUE(t.board().TargetMarks().empty());
    EXPECT_TRUE(t.board().SelectionMarks().empty());

    t.ClickSquare(Front());
    ASSERT_TRUE(t.board().HasSelection());
    QTest::mouseClick(&t.board(), Qt::RightButton, Qt::NoModifier, t.Pixel(Front()));
    EXPECT_FALSE(t.board().HasSelection());
    EXPECT_TRUE(t.board().TargetMarks().empty());
    // Nothing was sent, nothing refused.
    EXPECT_TRUE(t.SentMoves().empty());
    EXPECT_TRUE(t.Sounds().empty());
}

TEST_P(BoardKeys, APieceDroppedOnATargetMovesAndElsewhereGoesBack) {
    OwnTurn();
    const int from = Front();
    const Squares targets = Targets(from);
    ASSERT_FALSE(targets.empty());

    // Dropped on its own square or an empty non-target square: back, still selected, nothing sent.
    Drag(t.Pixel(from), t.Pixel(t.Sq(1)));
    EXPECT_TRUE(t.board().Dragging());
    EXPECT_EQ(t.board().DragPosition(), t.Pixel(t.Sq(1)));
    // The targets are shown while it is dragged, and the piece is drawn under the pointer, not on its square.
    EXPECT_EQ(t.board().TargetMarks(), targets);
    t.board().repaint();
    const QImage dragged = t.board().LastFrame();
    t.mouse.Release(t.board(), t.Pixel(t.Sq(1)));
    EXPECT_FALSE(t.board().Dragging());
    EXPECT_TRUE(t.board().HasSelection());
    EXPECT_TRUE(t.SentMoves().empty());
    t.board().repaint();
    const QImage back = t.board().LastFrame();
    EXPECT_FALSE(Near(At(dragged, t.Pixel(from)), At(back, t.Pixel(from)), 8));

    Drag(t.Pixel(from), t.Pixel(targets.back()));
    t.mouse.Release(t.board(), t.Pixel(targets.back()));
    const auto sent = t.SentMoves();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].from, from);
    EXPECT_EQ(sent[0].to, targets.back());
}

TEST_P(BoardKeys, TheFlipByKeyAndByMenuTurnsTheBoardAndIsKeptForTheNextGame) {
    OwnTurn();
    const QPoint frontPixel = t.Pixel(Front());
    Key(Qt::Key_F);
    ASSERT_TRUE(t.board().Flipped());
    // Every square now shows where its mirror showed before.
    for (int n = 1; n <= t.S(); ++n) {
        ASSERT_EQ(t.board().SquareCentre(n), t.Pixel(t.S() + 1 - n)) << n;
    }
    // A click at the old pixel of the front piece reaches the opponent's piece now: refused.
    t.Click(frontPixel);
    EXPECT_FALSE(t.board().HasSelection());
    // The front piece is picked at its new place and plays as before.
    t.Click(t.board().SquareCentre(Front()));
    EXPECT_TRUE(t.board().HasSelection());

    // A new game keeps the flip; the menu turns it back.
    t.BeginGame(t.seats.localSeat);
    EXPECT_TRUE(t.board().Flipped());
    const auto menu = t.board().MakeContextMenu();
    ASSERT_EQ(menu->actions().size(), 1);
    EXPECT_TRUE(menu->actions()[0]->isChecked());
    menu->actions()[0]->trigger();
    EXPECT_FALSE(t.board().Flipped());
    EXPECT_EQ(t.board().SquareCentre(Front()), frontPixel);
}

INSTANTIATE_TEST_SUITE_P(Board, BoardKeys,
                         ::testing::Values(BoardCase{1, 0}, BoardCase{1, 1}, BoardCase{2, 0},
                                           BoardCase{2, 1}),
                         [](const auto& info) { return CaseName(info.param); });

} // namespace
} // namespace tavlero::test
