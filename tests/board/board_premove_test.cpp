// Premoves on the board window: a move made while the opponent is to move waits, is shown, and goes out
// the moment the opponent's move arrives if it is legal then; it is dropped if not, and never sent out
// of turn.
#include "board_fixture.h"

#include <gtest/gtest.h>

namespace tavlero::test {
namespace {

using Squares = std::vector<int>;

class BoardPremove : public ::testing::TestWithParam<BoardCase> {
protected:
    BoardTable t{GetParam()};

    // The opponent is to move in a position of the side-0 scenario.
    void OpponentToMove(const std::string& fen) {
        t.BeginGame(static_cast<std::int16_t>(1 - t.seats.localSeat));
        t.SetPosition(t.Scenario(fen), t.Side(1));
    }
    std::string StartFen() const { return GetParam().subtype != 2 ? "W:W31-50:B1-20" : "W:W21-32:B1-12"; }
    int Front() { return t.Sq(t.S() - t.S() * 2 / 5 + 1); }
    // A move of the opponent's in the scenario's start: from his front row.
    std::pair<int, int> OpponentMove() {
        const int from = t.Sq(t.S() * 2 / 5);
        Squares targets;
        t.board().Rules().GetTargets(from, targets);
        return {from, targets.empty() ? 0 : targets.front()};
    }
};

TEST_P(BoardPremove, AMoveDuringTheOpponentsTurnGoesOutTheMomentHisMoveArrives) {
    OpponentToMove(StartFen());
    const auto [theirFrom, theirTo] = OpponentMove();
    ASSERT_NE(theirTo, 0);

    const int from = Front();
    t.HoverSquare(from);
    EXPECT_EQ(t.board().cursor().shape(), Qt::CrossCursor);
    t.ClickSquare(from);
    ASSERT_TRUE(t.board().HasSelection());
    ASSERT_FALSE(t.board().TargetMarks().empty());
    const int to = t.board().TargetMarks().front();
    t.ClickSquare(to);
    // Kept and shown, not sent.
    ASSERT_TRUE(t.board().WaitingPremove());
    EXPECT_EQ(t.board().WaitingPremove()->from, from);
    EXPECT_EQ(t.board().WaitingPremove()->to, to);
    EXPECT_TRUE(t.SentMoves().empty());
    t.board().repaint();
    const QImage shown = t.board().LastFrame();

    t.Relay(theirFrom, theirTo, t.Side(1));
    const auto sent = t.SentMoves();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].from, from);
    EXPECT_EQ(sent[0].to, to);
    EXPECT_EQ(sent[0].side, t.localSide());
    EXPECT_FALSE(t.board().WaitingPremove());
    EXPECT_TRUE(t.board().MoveLock());

    // The premove's squares were marked while it waited.
    t.board().repaint();
    EXPECT_FALSE(Near(
        At(shown, t.Pixel(to) + QPoint(2 - t.board().Geometry().squareWidth / 2 + 2, 0)),
        At(t.board().LastFrame(), t.Pixel(to) + QPoint(2 - t.board().Geometry().squareWidth / 2 + 2, 0)), 8));
}

// A white man and a black man (side-0 scenario squares) whose moves meet on one square.
struct Meeting {
    int white = 0;
    int black = 0;
    int square = 0;
};
Meeting FindMeeting(const Dimension& dim) {
    CDraughtsRules rules(dim);
    for (int w = 1; w <= dim.GetSquareCount(); ++w) {
        for (int b = 1; b <= dim.GetSquareCount(); ++b) {
            if (w == b) {
                continue;
            }
            Snapshot position;
            position[w] = kManSide0;
            position[b] = kManSide1;
            Squares white;
            Squares black;
            rules.GenerateMoves(position, 0);
            rules.GetTargets(w, white);
            rules.GenerateMoves(position, 1);
            rules.GetTargets(b, black);
            for (int x : white) {
                if (std::find(black.begin(), black.end(), x) != black.end()) {
                    return {w, b, x};
                }
            }
        }
    }
    return {};
}

TEST_P(BoardPremove, APremoveTheOpponentsMoveMadeIllegalIsDropped) {
    const Meeting m = FindMeeting(t.dim());
    ASSERT_NE(m.square, 0);
    OpponentToMove("W:W" + std::to_string(m.white) + ":B" + std::to_string(m.black));
    t.ClickSquare(t.Sq(m.white));
    t.ClickSquare(t.Sq(m.square));
    ASSERT_TRUE(t.board().WaitingPremove());
    // His man takes the square: the premove is dropped, nothing goes out, the turn is the player's.
    t.Relay(t.Sq(m.black), t.Sq(m.square), t.Side(1));
    EXPECT_TRUE(t.SentMoves().empty());
    EXPECT_FALSE(t.board().WaitingPremove());
    EXPECT_FALSE(t.board().MoveLock());
    EXPECT_EQ(t.board().LastAnnouncement().contains(QStringLiteral("dropped")), true);
}

TEST_P(BoardPremove, EscOrARightClickDropsTheWaitingPremoveAndAWatcherMakesNone) {
    OpponentToMove(StartFen());
    const auto [theirFrom, theirTo] = OpponentMove();
    for (const bool byKey : {true, false}) {
        t.ClickSquare(Front());
        t.ClickSquare(t.board().TargetMarks().front());
        ASSERT_TRUE(t.board().WaitingPremove());
        if (byKey) {
            QTest::keyClick(&t.board(), Qt::Key_Escape);
        } else {
            QTest::mouseClick(&t.board(), Qt::RightButton, Qt::NoModifier, t.Pixel(Front()));
        }
        EXPECT_FALSE(t.board().WaitingPremove());
    }
    t.context().WatchMode = WatchMode::kWatcher;
    t.ClickSquare(Front());
    EXPECT_FALSE(t.board().HasSelection());
    t.context().WatchMode = WatchMode::kPlayer;
    t.Relay(theirFrom, theirTo, t.Side(1));
    EXPECT_TRUE(t.SentMoves().empty());
}

INSTANTIATE_TEST_SUITE_P(Board, BoardPremove,
                         ::testing::Values(BoardCase{1, 0}, BoardCase{1, 1}, BoardCase{2, 0},
                                           BoardCase{2, 1}),
                         [](const auto& info) { return CaseName(info.param); });

} // namespace
} // namespace tavlero::test
