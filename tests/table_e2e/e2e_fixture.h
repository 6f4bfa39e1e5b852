#pragma once
// A table against the real game server: the server on a free loopback port with three users, the table
// client under test in seat 0 (小明), and the other player in seat 1 (小红) as the bot or as a scripted
// peer. The table settings keep the waits short: 40 seconds a move, one take-back.

#include "tests/support/qt_app.h"
#include "tests/table_e2e/e2e_processes.h"
#include "tests/table_e2e/protocol_peer.h"
#include "tests/table_e2e/table_client.h"

#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace tavlero::test {

inline constexpr int kE2eMoveTime = 40; // the least the server takes
inline constexpr int kE2eTakeBackLimit = 1;

class TableE2e : public ::testing::Test {
protected:
    // A fresh table, server and client; a test that runs several cases calls both for each case.
    void SetUp() override;
    void TearDown() override;

    // The bot in seat 1 with these answers ("--takebacks accept" and so on).
    void SeatBot(const QStringList& policy);
    // A scripted player in seat 1 that answers the table's reset and settings as a client does.
    void SeatPeer();
    void Watch();
    // The table client logs in; both players answer the reset, the client presses "开始", and the game
    // begins with the client to move.
    void ConnectAndStart();
    // The client and the peer take turns until the client has made this many moves.
    void PlayWithPeer(int clientMoves);
    // Plays a move for the peer when it is the peer's turn.
    void PeerMoves();
    // The client plays this many moves against the bot and waits for its turn again.
    void PlayWithBot(int clientMoves);
    // Everything the watching peer received, played through a watcher's game flow: its board.
    struct WatcherView {
        std::vector<MoveRecord> moves;
        QStringList shown; // the dialogs his table opened
    };
    WatcherView ReplayForWatcher();
    // The server drops the table's connection (a broken stream); the table is not told.
    void DropAtServer();
    // How often the local user logged in at the server so far.
    int Logins();

    // The move time of the server's table settings; a fixture may set another before SetUp.
    int moveTimeSetting = kE2eMoveTime;

    std::unique_ptr<TestTable> env;
    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<ServerProcess> server;
    std::uint16_t port = 0;
    std::unique_ptr<BotProcess> bot;
    std::unique_ptr<ProtocolPeer> peer;
    std::unique_ptr<ProtocolPeer> watcher;
    std::unique_ptr<TableClient> client;
};

} // namespace tavlero::test
