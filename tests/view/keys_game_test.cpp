// The table window without a mouse, against the bot on a real server: a whole game started by the start
// button's shortcut and played with the board's keyboard cursor; and premoves made while the bot thinks,
// which go out the moment its move arrives and never before.

#include "protocol/tcp/tcp_socket_control.h"
#include "table/button_ids.h"
#include "table/negotiation_dialog.h"
#include "tests/support/virtual_clock.h"
#include "tests/view/bot_server.h"

#include <QElapsedTimer>
#include <QTest>
#include <gtest/gtest.h>

namespace tavlero::test {
namespace {

class KeysGameTest : public BotServerTest {
protected:
    // Connects a table in seat 0 to the server; the bot must be started first.
    void OpenTable() {
        EnsureQtApp();
        t = std::make_unique<ViewTable>(ViewCase{1, 0, 2, false}, &socket);
        PointAtServer(*t);
        t->frame->Connection().ConnectToServer();
        // The window has the keyboard: its shortcuts work.
        t->frame->activateWindow();
        QApplication::setActiveWindow(t->frame.get());
        real.start();
    }
    // Real sockets, virtual table time, as in the game played by clicks.
    bool Until(const std::function<bool()>& done, int seconds) {
        while (!done() && real.elapsed() < seconds * 1000) {
            QApplication::processEvents(QEventLoop::AllEvents, 5);
            t->env.clock().advance(t->board().Animation().Running() ? 50 : 0);
        }
        return done();
    }
    CDraughtsBoard& Board() { return t->board(); }
    void Key(Qt::Key key) { QTest::keyClick(&Board(), key); }

    // Tab until the board has the keyboard: it is on the window's tab chain.
    bool TabToBoard() {
        for (int i = 0; i < 60 && !Board().hasFocus(); ++i) {
            QWidget* focus = QApplication::focusWidget();
            QTest::keyClick(focus != nullptr ? focus : t->frame.get(), Qt::Key_Tab);
        }
        return Board().hasFocus();
    }
    // The arrows bring the cursor onto a square: to its row first, then along the row.
    bool CursorTo(int square) {
        const QPoint at = Board().SquareCentre(square);
        const CBasePoint target = Board().PixelToBoard(at.x(), at.y());
        for (int i = 0; i < 40 && Board().CursorPoint().y != target.y; ++i) {
            Key(Board().CursorPoint().y < target.y ? Qt::Key_Down : Qt::Key_Up);
        }
        for (int i = 0; i < 40 && Board().CursorPoint().x != target.x; ++i) {
            Key(Board().CursorPoint().x < target.x ? Qt::Key_Right : Qt::Key_Left);
        }
        return Board().CursorSquare() == square;
    }
    bool PlayByKeys(int from, int to) {
        if (!CursorTo(from)) {
            return false;
        }
        Key(Qt::Key_Return);
        if (!CursorTo(to)) {
            return false;
        }
        Key(Qt::Key_Space);
        return true;
    }
    bool MyTurn() {
        const TableContext& c = t->context();
        std::vector<int> movable;
        Board().Rules().GetMovablePieces(movable);
        CPlayerManager& players = t->env.players();
        return c.TableState == TableState::kPlaying && players.GetSeatToMove() == players.GetMySeat() &&
               !Board().MoveLock() && !Board().Animation().Running() && !movable.empty();
    }
    // Our move by keys, once it is our turn; false when the game ended first.
    bool MyMoveByKeys() {
        if (!Until([&] { return MyTurn() || t->context().TableState != TableState::kPlaying; }, 240) ||
            t->context().TableState != TableState::kPlaying) {
            return false;
        }
        const auto move = SingleRouteMove(Board().Rules());
        EXPECT_TRUE(move) << "no move with one route although it is our turn";
        const int before = Board().Model().Diagram().GetMoveCount();
        EXPECT_TRUE(move && PlayByKeys(move->first, move->second));
        EXPECT_TRUE(Until([&] { return Board().Model().Diagram().GetMoveCount() > before; }, 30))
            << "the move made by keys did not come back";
        return true;
    }
    // A top-level window of a kind, shown.
    template <class Window> static Window* Shown() {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (auto* found = dynamic_cast<Window*>(w); found != nullptr && found->isVisible()) {
                return found;
            }
        }
        return nullptr;
    }
    // The start button by its shortcut, and the game begins.
    void StartByShortcut() {
        ASSERT_TRUE(Until([&] { return t->buttons().IsButtonEnabled(button::kStart); }, 30))
            << "never allowed to start";
        const QString tooltip = t->buttons().ButtonWindow(button::kStart)->toolTip();
        EXPECT_TRUE(tooltip.contains(QStringLiteral("Alt+S"))) << tooltip.toStdString();
        QTest::keyClick(t->frame.get(), Qt::Key_S, Qt::AltModifier);
        ASSERT_TRUE(Until([&] { return t->context().TableState == TableState::kPlaying; }, 30))
            << "the game did not begin";
    }

    VirtualClock socketTimers; // the connect timeout; no attempt here waits for it
    TcpSocketControl socket{socketTimers};
    std::unique_ptr<ViewTable> t;
    QElapsedTimer real;
};

TEST_F(KeysGameTest, AWholeGameByKeysOnly) {
    ASSERT_TRUE(StartServer());
    ASSERT_TRUE(StartBot({"--move-delay-ms", "0"}));
    OpenTable();
    ASSERT_NO_FATAL_FAILURE(StartByShortcut());
    ASSERT_TRUE(TabToBoard()) << "Tab never reached the board";

    int myMoves = 0;
    while (t->context().TableState == TableState::kPlaying && real.elapsed() < 240000 && MyMoveByKeys()) {
        ASSERT_FALSE(HasFailure());
        ++myMoves;
    }
    ASSERT_NE(t->context().TableState, TableState::kPlaying) << "the game did not end in time";
    EXPECT_GE(myMoves, 8);
    EXPECT_TRUE(Until([] { return ShownResult() != nullptr; }, 30)) << "no result shown";
    // A screen reader heard the end.
    EXPECT_EQ(Board().LastAnnouncement(), "The game is over");
    t->Save(t->Shot(), "keys-game-result");
}

// A draw offered and refused, then a resignation, all by keys: the draw button's shortcut, the request
// dialog's yes by its shortcut, the refusal's notice closed by its own, the resign button's shortcut.
TEST_F(KeysGameTest, ADrawOfferedAndAResignationByKeys) {
    ASSERT_TRUE(StartServer());
    ASSERT_TRUE(StartBot({"--move-delay-ms", "0"}));
    OpenTable();
    ASSERT_NO_FATAL_FAILURE(StartByShortcut());
    ASSERT_TRUE(TabToBoard());
    // Far enough into the game for both offers, and our turn again.
    for (int i = 0; i < 6; ++i) {
        ASSERT_TRUE(MyMoveByKeys()) << "the game ended before move " << i;
    }
    ASSERT_TRUE(Until([&] { return MyTurn() && t->buttons().IsButtonEnabled(button::kDraw); }, 30));
    QTest::keyClick(t->frame.get(), Qt::Key_D, Qt::AltModifier);
    CDialogPeace* request = nullptr;
    ASSERT_TRUE(Until([&] { return (request = Shown<CDialogPeace>()) != nullptr; }, 10)) << "no draw request";
    request->activateWindow();
    QApplication::setActiveWindow(request);
    QTest::keyClick(request, Qt::Key_Y, Qt::AltModifier);
    // The bot refuses: a notice says so and is closed by its key.
    CDialogInformation* refused = nullptr;
    ASSERT_TRUE(Until([&] { return (refused = Shown<CDialogInformation>()) != nullptr; }, 30))
        << "no refusal";
    EXPECT_TRUE(refused->ShownText().contains(QStringLiteral("不同意和棋")));
    refused->activateWindow();
    QApplication::setActiveWindow(refused);
    QTest::keyClick(refused, Qt::Key_C, Qt::AltModifier);
    EXPECT_TRUE(Until([&] { return Shown<CDialogInformation>() == nullptr; }, 10)) << "the notice stayed";

    t->frame->activateWindow();
    QApplication::setActiveWindow(t->frame.get());
    t->env.prompter().answerBox(platform::Answer::Yes); // "do you resign?"
    QTest::keyClick(t->frame.get(), Qt::Key_R, Qt::AltModifier);
    ASSERT_TRUE(Until([&] { return t->context().TableState != TableState::kPlaying; }, 30)) << "not resigned";
    EXPECT_TRUE(Until([] { return ShownResult() != nullptr; }, 30)) << "no result shown";
}

TEST_F(KeysGameTest, APremoveGoesOutTheMomentTheBotsMoveArrivesAndNeverBefore) {
    ASSERT_TRUE(StartServer());
    // The bot thinks long enough for a premove to be made while it does.
    ASSERT_TRUE(StartBot({"--move-delay-ms", "400"}));
    OpenTable();
    ASSERT_NO_FATAL_FAILURE(StartByShortcut());
    ASSERT_TRUE(TabToBoard());
    const int mySide = t->env.players().GetMySide();

    // At the arrival of each of the bot's moves: whether a premove was waiting, and whether a move of ours
    // had gone out by the time the board had seen it.
    struct Arrival {
        bool waited = false;
        bool sentAtOnce = false;
    };
    std::vector<Arrival> arrivals;
    bool waiting = false;
    QObject::connect(&Board().Model(), &CTableModel::moveApplied, &Board(), [&](const AppliedMove& move) {
        const std::uint8_t piece = move.before[move.route.front()];
        if ((SideNibble(piece) != 0 ? 1 : 0) != mySide) {
            arrivals.push_back({waiting, Board().MoveLock() && !Board().WaitingPremove()});
        }
    });

    int premovesSent = 0;
    for (int round = 0; round < 6 && premovesSent < 3; ++round) {
        ASSERT_TRUE(Until([&] { return MyTurn() || t->context().TableState != TableState::kPlaying; }, 60));
        if (t->context().TableState != TableState::kPlaying) {
            break;
        }
        const auto move = SingleRouteMove(Board().Rules());
        ASSERT_TRUE(move);
        const int count = Board().Model().Diagram().GetMoveCount();
        ASSERT_TRUE(PlayByKeys(move->first, move->second));
        // Our move is back: the bot is to move and thinks.
        ASSERT_TRUE(Until([&] { return Board().Model().Diagram().GetMoveCount() > count; }, 30));
        if (t->context().TableState != TableState::kPlaying) {
            break;
        }
        CDraughtsRules ours(Board().GetBoardDimension());
        ours.GenerateMoves(Board().Model().Diagram().Current(), mySide);
        const auto premove = SingleRouteMove(ours);
        ASSERT_TRUE(premove);
        const int before = Board().Model().Diagram().GetMoveCount();
        ASSERT_TRUE(PlayByKeys(premove->first, premove->second));
        if (Board().Model().Diagram().GetMoveCount() != before) {
            continue; // the bot was quicker than the keys: no premove this round
        }
        ASSERT_TRUE(Board().WaitingPremove()) << "the premove was not kept";
        waiting = true;
        const std::size_t seen = arrivals.size();
        ASSERT_TRUE(Until([&] { return arrivals.size() > seen; }, 30)) << "the bot did not answer";
        waiting = false;
        if (!arrivals.back().sentAtOnce) {
            continue; // the bot's move made it illegal: dropped
        }
        // The premove is the move after the bot's in the game the server relays back.
        ASSERT_TRUE(Until([&] { return Board().Model().Diagram().GetMoveCount() >= before + 2; }, 30))
            << "the premove did not come back";
        const MoveRecord& echoed = Board().Model().Diagram().Moves()[static_cast<std::size_t>(before + 1)];
        EXPECT_EQ(echoed.from, premove->first);
        EXPECT_EQ(echoed.to, premove->second);
        EXPECT_EQ(echoed.side, mySide);
        ++premovesSent;
    }
    EXPECT_GE(premovesSent, 2);
    // Sides alternate all through the record: nothing went out of turn.
    const auto& moves = Board().Model().Diagram().Moves();
    for (std::size_t i = 1; i < moves.size(); ++i) {
        EXPECT_NE(moves[i].side, moves[i - 1].side) << i;
    }
}

} // namespace
} // namespace tavlero::test
