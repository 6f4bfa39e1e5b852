// People who come and go while the table is open, on a real game server and through the real window:
// an opponent who sits down after the window opened gets his panel (with his head picture), his row,
// his side and his clock; a watcher who joins appears in the people list and the registry and leaves
// both when he goes. The head pictures come from the sample lobby folder the build lays out.

#include "companions/people/game_person_list.h"
#include "companions/people/gameinfo_view.h"
#include "companions/people/person_list_model.h"
#include "protocol/tcp/tcp_socket_control.h"
#include "protocol/connection_records.h"
#include "protocol/game_messages.h"
#include "protocol/game_records.h"
#include "skin/head_pictures.h"
#include "table/button_ids.h"
#include "tests/support/virtual_clock.h"
#include "tests/table_e2e/protocol_peer.h"
#include "tests/view/test_server.h"
#include "tests/view/view_fixture.h"

#include <QElapsedTimer>
#include <QProcess>
#include <gtest/gtest.h>

namespace tavlero::test {
namespace {

constexpr std::int16_t kMyHead = 4, kOpponentHead = 13, kWatcherHead = 20;

class PeopleE2eTest : public ::testing::Test {
protected:
    void TearDown() override {
        if (server.state() != QProcess::NotRunning) {
            server.kill();
            server.waitForFinished(5000);
        }
    }

    bool StartServer() {
        address = StartTestServer(
            server, xdg.root() + "/users.sqlite",
            {{"1001", "me", QStringLiteral("本机棋手"), "--head", QString::number(kMyHead)},
             {"1002", "opp", QStringLiteral("对手"), "--head", QString::number(kOpponentHead)},
             {"1003", "guest", QStringLiteral("观棋者"), "--head", QString::number(kWatcherHead)}});
        port = static_cast<quint16>(address.section(':', 1).toUInt());
        return !address.isEmpty();
    }

    TempXdg xdg;
    QProcess server;
    QString address;
    quint16 port = 0;
};

TEST_F(PeopleE2eTest, PeopleWhoComeAfterTheWindowOpenedAreSeenAndGo) {
    EnsureQtApp();
    ASSERT_TRUE(StartServer());

    VirtualClock socketTimers; // the connect timeout; no attempt here waits for it
    TcpSocketControl socket{socketTimers};
    ViewCase only;
    only.seated = 1; // the lobby knows only the local user
    only.lobbyFolder = QStringLiteral(TAVLERO_LOBBY_DIR);
    ViewTable t(only, &socket);
    TableContext& c = t.context();
    c.Lobby.serverAddress = "127.0.0.1";
    c.Lobby.serverPort = static_cast<std::int16_t>(port);
    c.Lobby.tableNumber = 1;
    c.Lobby.roomNumber = 1;
    c.Lobby.gametype = 7;
    CPlayerManager& players = *t.graph->Model().Registry();
    t.frame->Connection().ConnectToServer();

    QElapsedTimer real;
    real.start();
    auto until = [&](const std::function<bool()>& done, int seconds = 15) {
        const qint64 end = real.elapsed() + seconds * 1000;
        while (!done() && real.elapsed() < end) {
            QApplication::processEvents(QEventLoop::AllEvents, 5);
            t.env.clock().advance(50);
        }
        return done();
    };
    ASSERT_NE(t.view().PeopleList(), nullptr);
    auto& list = *static_cast<CGamePersonList*>(t.view().PeopleList()->List().ControlWindow());
    const auto listed = [&](std::uint32_t id) { return list.Rows().RowOf(id).has_value(); };

    // The server's record of the local user replaces the lobby's.
    ASSERT_TRUE(until([&] { return players.GetMe() != nullptr && players.GetMe()->username == "me"; }))
        << "never logged in";
    EXPECT_TRUE(listed(1001));
    EXPECT_EQ(players.GetMe()->headpicid, kMyHead); // the server's record came in over the lobby's
    EXPECT_EQ(players.GetSeated(1), nullptr);

    // The opponent sits down.
    ProtocolPeer opponent(ProtocolSettings::Defaults());
    ASSERT_TRUE(opponent.Connect(port));
    ASSERT_TRUE(opponent.Login(1002, 1, 1));
    ASSERT_TRUE(until([&] { return listed(1002) && players.GetSeated(1) != nullptr; })) << "no opponent";
    EXPECT_EQ(players.GetSeated(1)->headpicid, kOpponentHead);

    // A watcher comes and is listed; the registry has him.
    ProtocolPeer guest(ProtocolSettings::Defaults());
    ASSERT_TRUE(guest.Connect(port));
    ASSERT_TRUE(guest.Login(1003, 1, 1, 0));
    ASSERT_TRUE(until([&] { return listed(1003) && players.IsAtTable(1003); })) << "no watcher";

    // The game begins: the opponent has his side and his clock.
    ASSERT_TRUE(opponent.Expect(MSG_TABLE_RESET));
    opponent.SendRecord(MSG_RESET_ACK, ResetAck{1, 1});
    ASSERT_TRUE(until([&] { return t.buttons().IsButtonEnabled(button::kStart); }))
        << "never allowed to start";
    t.ClickButton(button::kStart);
    ASSERT_TRUE(opponent.Expect(MSG_GAME_SETTINGS));
    opponent.SendRecord(MSG_START, StartRequest{1, 1});
    ASSERT_TRUE(until([&] { return c.TableState == TableState::kPlaying; })) << "the game did not begin";
    EXPECT_EQ(t.view().TopSeat(), 1);
    EXPECT_GE(players.GetSideOfSeat(1), 0);
    EXPECT_NE(players.GetSideOfSeat(1), players.GetSideOfSeat(0));
    EXPECT_EQ(t.view().TopPanel().side, players.GetSideOfSeat(1));

    t.Settle();
    const QImage shot = t.Shot();
    t.Save(shot, "people-opponent-and-watcher");
    // The panels' head pictures, drawn from the sample library over the background.
    const CHeadPictureSet& heads = t.heads;
    ASSERT_GT(heads.Count(), std::size_t(kWatcherHead));
    const QRect top = t.skin().topheadpicrect.ToQRect();
    const QRect bottom = t.skin().bottomheadpicrect.ToQRect();
    const auto drawn = [&](const QRect& where, int head) {
        const QImage picture =
            heads.At(head).pixmap(where.size()).toImage().convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < picture.height(); ++y) {
            for (int x = 0; x < picture.width(); ++x) {
                const QColor c = picture.pixelColor(x, y);
                if (c.alpha() == 255 && shot.pixelColor(where.topLeft() + QPoint(x, y)) != c) {
                    return false;
                }
            }
        }
        return true;
    };
    EXPECT_TRUE(drawn(top, kOpponentHead));
    EXPECT_TRUE(drawn(bottom, kMyHead));
    EXPECT_FALSE(drawn(top, kWatcherHead));

    // The watcher leaves: his row and his registry entry go, the others stay.
    guest.SendRecord(MSG_LEAVE, LeaveRecord{1003, 1, 0, 0});
    ASSERT_TRUE(until([&] { return !listed(1003); })) << "the watcher stayed listed";
    EXPECT_FALSE(players.IsAtTable(1003));
    EXPECT_TRUE(listed(1001) && listed(1002));
}

// Without the lobby's folder the table still opens: one message, no head pictures, and the list still
// follows the people; the final scores show in the players' rows.
TEST(PeopleWindowTest, WithoutTheLobbysFolderTheTableOpensWithoutPictures) {
    ViewCase noLobby;
    noLobby.lobbyFolder.clear();
    ViewTable t(noLobby);
    EXPECT_EQ(t.env.prompter().texts(), QStringList{QStringLiteral("没有游戏安装大厅，不能单独运行该程序")});
    EXPECT_EQ(t.heads.Count(), 0u);
    ASSERT_NE(t.view().PeopleList(), nullptr);
    auto& list = *static_cast<CGamePersonList*>(t.view().PeopleList()->List().ControlWindow());
    EXPECT_EQ(list.Rows().rowCount(), 2);
    EXPECT_TRUE(list.isVisible());
    EXPECT_EQ(t.view().PeopleList()->geometry(), t.skin().userlistrect.ToQRect());

    ScoreBlock scores;
    scores.gamescore = {1520, 1480};
    scores.winnum = {1, 0};
    scores.losenum = {0, 1};
    t.Broadcast(MSG_GAME_SCORE, scores);
    const PersonListModel& rows = list.Rows();
    EXPECT_EQ(rows.data(rows.index(*rows.RowOf(1001), 4), Qt::DisplayRole).toString(), "1520");
    EXPECT_EQ(rows.data(rows.index(*rows.RowOf(1002), 6), Qt::DisplayRole).toString(), "1");
    EXPECT_EQ(t.env.prompter().texts().size(), 1); // said once only
}

} // namespace
} // namespace tavlero::test
