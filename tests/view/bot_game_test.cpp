// A whole game against the bot through the real table window: the game server and a bot on loopback,
// this test's table in seat 0 playing by mouse clicks on the board, from the start button to the
// result. Pictures of the window are kept before the start, in the middle of the game and at the end.

#include "actions/action_manager.h"
#include "actions/avact_board.h"
#include "actions/avact_manager.h"
#include "protocol/tcp/tcp_socket_control.h"
#include "table/button_ids.h"
#include "table/dialog_result.h"
#include "tests/support/virtual_clock.h"
#include "tests/view/bot_server.h"
#include "tests/view/view_fixture.h"

#include <QElapsedTimer>
#include <QPainter>
#include <QProcess>
#include <gtest/gtest.h>

namespace tavlero::test {
namespace {

class BotGameTest : public BotServerTest {};

TEST_F(BotGameTest, AWholeGameByClicksThroughTheWindow) {
    EnsureQtApp();
    ASSERT_TRUE(StartServer());
    ASSERT_TRUE(StartBot({"--move-delay-ms", "0"}));

    VirtualClock socketTimers; // the connect timeout; no attempt here waits for it
    TcpSocketControl socket{socketTimers};
    ViewTable t({1, 0, 2, false}, &socket);
    TableContext& c = t.context();
    PointAtServer(t);
    t.frame->Connection().ConnectToServer();

    // Real sockets, virtual table time: every round lets the network in, and the clock moves 50 ms while
    // the board animates a move. Time that went on while the bot thinks would run away from the wall on
    // a slow machine, and the table's watchdogs would give up on a line that is only waiting.
    QElapsedTimer real;
    real.start();
    auto round = [&] {
        QApplication::processEvents(QEventLoop::AllEvents, 5);
        t.env.clock().advance(t.board().Animation().Running() ? 50 : 0);
    };
    auto until = [&](const std::function<bool()>& done, int seconds) {
        while (!done() && real.elapsed() < seconds * 1000) {
            round();
        }
        return done();
    };

    CButtonBoard& buttons = t.buttons();
    ASSERT_TRUE(until([&] { return buttons.IsButtonEnabled(button::kStart); }, 30))
        << "never allowed to start";
    t.Save(t.Shot(), "bot-game-before-start");
    t.ClickButton(button::kStart);
    ASSERT_TRUE(until([&] { return c.TableState == TableState::kPlaying; }, 30)) << "the game did not begin";

    CPlayerManager& players = t.env.players();
    int myMoves = 0;
    QImage middle;
    // A turn with a move to make: the move that leaves our side stuck hands us the turn while the game is
    // already over (our table has claimed the result and waits for the server's answer).
    auto myTurn = [&] {
        std::vector<int> movable;
        t.board().Rules().GetMovablePieces(movable);
        return c.TableState == TableState::kPlaying && players.GetSeatToMove() == players.GetMySeat() && !t.board().MoveLock() &&
               !t.board().Animation().Running() && !movable.empty();
    };
    while (c.TableState == TableState::kPlaying && real.elapsed() < 240000) {
        if (!until([&] { return myTurn() || c.TableState != TableState::kPlaying; }, 240)) {
            break;
        }
        if (c.TableState != TableState::kPlaying) {
            break;
        }
        ASSERT_TRUE(t.PlayAMove()) << "no move to click although it is our turn";
        if (++myMoves == 8) {
            middle = t.Shot();
            t.Save(middle, "bot-game-mid-game");
        }
    }
    ASSERT_NE(c.TableState, TableState::kPlaying) << "the game did not end in time";
    // The result dialog opens when the server's scores arrive.
    CDialogResult* result = nullptr;
    until([&] { return (result = ShownResult()) != nullptr; }, 30);
    ASSERT_NE(result, nullptr) << "no result shown";
    QImage end = t.Shot();
    {
        // The dialog over the table as a person sees it.
        QPainter painter(&end);
        painter.drawImage(result->geometry().topLeft() - t.frame->geometry().topLeft(),
                          result->grab().toImage());
    }
    t.Save(end, "bot-game-result");
    EXPECT_GE(myMoves, 8);
    EXPECT_EQ(result->Rows().size(), 2u);

    // A few pixels: both panels' nick names are painted over the background, and so are pieces on the
    // board (the background bitmap holds the empty board).
    const QImage background = t.skin().m_bmpBack.convertToFormat(QImage::Format_ARGB32);
    const QImage mid = middle.convertToFormat(QImage::Format_ARGB32);
    auto paintedOver = [&](const QRect& r) {
        for (int y = r.top(); y <= r.bottom(); y += 2) {
            for (int x = r.left(); x <= r.right(); x += 2) {
                if (mid.pixelColor(x, y) != background.pixelColor(x, y)) {
                    return true;
                }
            }
        }
        return false;
    };
    EXPECT_TRUE(paintedOver(t.skin().topnicknamerect.ToQRect()));
    EXPECT_TRUE(paintedOver(t.skin().bottomnicknamerect.ToQRect()));
    EXPECT_TRUE(paintedOver(t.skin().chessboardrect.ToQRect()));
}

// The bot throws a tomato at the start of the game: it comes through the real server, plays over
// this table's avatar window of the local user, writes its chat line, and plays again from the line.
// The bot's avatar arrives with it as 3110.
TEST_F(BotGameTest, TheBotsMagicActionAtTheStartPlaysAndGoesIntoTheChat) {
    EnsureQtApp();
    ASSERT_TRUE(StartServer({"--avatar", "knight.gif", "--avatar-kind", "2"}));
    ASSERT_TRUE(StartBot({"--move-delay-ms", "0", "--magic-action", "1:106"}));

    VirtualClock socketTimers; // the connect timeout; no attempt here waits for it
    TcpSocketControl socket{socketTimers};
    ViewTable t({1, 0, 2, false}, &socket);
    TableContext& c = t.context();
    c.Lobby.serverAddress = address.section(':', 0, 0).toStdString();
    c.Lobby.serverPort = static_cast<std::int16_t>(address.section(':', 1).toInt());
    c.Lobby.tableNumber = 1;
    c.Lobby.roomNumber = 1;
    c.Lobby.gametype = 7;
    t.frame->Connection().ConnectToServer();

    QElapsedTimer real;
    real.start();
    auto until = [&](const std::function<bool()>& done, int seconds) {
        while (!done() && real.elapsed() < seconds * 1000) {
            QApplication::processEvents(QEventLoop::AllEvents, 5);
            t.env.clock().advance(50);
        }
        return done();
    };
    CAvactManager& avatars = *t.view().AvatarManager();
    ASSERT_TRUE(until([&] { return avatars.Window(1002) && !avatars.Window(1002)->PicturePath().isEmpty() &&
                                   avatars.Window(1002)->PicturePath().endsWith("knight.gif"); }, 30))
        << "the bot's avatar did not arrive";
    ASSERT_TRUE(until([&] { return t.buttons().IsButtonEnabled(button::kStart); }, 30));
    t.ClickButton(button::kStart);
    // The names are the server's.
    const QString line = QStringLiteral("机器人向本机棋手发送了一个魔法动作 (扔番茄) ！");
    ASSERT_TRUE(until([&] { return t.chatControl().Lines().contains(line); }, 30))
        << "no magic action in the chat: " << t.chatControl().Lines().join('\n').toStdString();
    ASSERT_EQ(t.programs.starts().size(), 1u);
    EXPECT_EQ(t.programs.starts()[0].program, QStringLiteral(TAVLERO_TEST_LOBBY_DIR "/ZIZazurOrud"));
    EXPECT_TRUE(t.programs.starts()[0].arguments[0].contains(QStringLiteral("#祝你好运！#1")));
    EXPECT_TRUE(avatars.Window(1001)->Large()); // it plays over the receiver's avatar window
    t.Save(t.Shot(), "bot-magic-action");

    platform::postMessage(&t.view(), WM_REPLAY_ACTION, 1); // as the chat line asks

    t.Settle();
    ASSERT_EQ(t.programs.starts().size(), 2u);
    EXPECT_EQ(t.programs.starts()[1].arguments, t.programs.starts()[0].arguments);
}

} // namespace
} // namespace tavlero::test
