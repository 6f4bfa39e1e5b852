#pragma once
// The game server and a bot on loopback for tests of the table window: the server's users "me" (1001)
// and "bot" (1002) in a fresh database, the server listening on a free port, the bot started by the
// test with its own options; both are stopped after the test.

#include "table/dialog_result.h"
#include "tests/support/temp_xdg.h"
#include "tests/view/test_server.h"
#include "tests/view/view_fixture.h"

#include <QProcess>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

namespace tavlero::test {

// The result dialog when one is on the screen.
inline CDialogResult* ShownResult() {
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* r = dynamic_cast<CDialogResult*>(w); r != nullptr && r->isVisible()) {
            return r;
        }
    }
    return nullptr;
}

class BotServerTest : public ::testing::Test {
protected:
    void TearDown() override {
        for (QProcess* p : {&bot, &server}) {
            if (p->state() != QProcess::NotRunning) {
                p->kill();
                p->waitForFinished(5000);
            }
        }
    }

    // The bot's user may come with more of add-user's options (an avatar).
    bool StartServer(const QStringList& botOptions = {}) {
        address = StartTestServer(server, xdg.root() + "/users.sqlite",
                                  {QStringList{"1001", "me", QStringLiteral("本机棋手")},
                                   QStringList{"1002", "bot", QStringLiteral("机器人")} + botOptions});
        return !address.isEmpty();
    }

    // The bot in seat 1 of table 1, for one game; `more` adds to its options (its move delay).
    bool StartBot(const QStringList& more) {
        bot.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        bot.start(TAVLERO_BOT_PROGRAM, QStringList{"--server", address, "--user", "1002", "--table", "1",
                                                   "--seat", "1", "--games", "1", "--seed", "7"} +
                                           more);
        return bot.waitForStarted(10000);
    }
    // The table's lobby settings for table 1 of that server, the two players seated as the lobby says.
    void PointAtServer(ViewTable& t) {
        TableContext& c = t.context();
        c.Lobby.serverAddress = address.section(':', 0, 0).toStdString();
        c.Lobby.serverPort = static_cast<std::int16_t>(address.section(':', 1).toInt());
        c.Lobby.tableNumber = 1;
        c.Lobby.roomNumber = 1;
        c.Lobby.gametype = 7;
        t.env.players().AddFromLobby(SeatedPerson(1001, "me", QStringLiteral("本机棋手"), 0));
        t.env.players().AddFromLobby(SeatedPerson(1002, "bot", QStringLiteral("机器人"), 1));
    }

    TempXdg xdg;
    QProcess server;
    QProcess bot;
    QString address;
};

} // namespace tavlero::test
