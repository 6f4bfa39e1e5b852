/*
 * Brings up one table client against a real server process and steps games between it and the
 * player in seat 1. SetUp starts the server and builds the client; a test then seats a scripted
 * peer or a bot, has the game begun and plays moves in turn. The players meet only through the
 * server's sockets, so the helpers wait for a step to arrive before they take the next. A failed
 * assertion ends only the helper it stands in, so callers have to check for a fatal failure before
 * going on.
 */
#include "tests/table_e2e/e2e_fixture.h"

#include "protocol/game_messages.h"
#include "protocol/move_wire_record.h"
#include "table/button_ids.h"
#include "tests/support/table_fakes.h"

#include <cstdio>

namespace tavlero::test {

// The users go into the database before the server is started on it, and port 0 is how a failed
// start shows. The client comes last because it is built on env.
void TableE2e::SetUp() {
    EnsureQtApp();
    env = std::make_unique<TestTable>();
    dir = std::make_unique<QTemporaryDir>();
    server = std::make_unique<ServerProcess>(dir->path(),
                                             QStringLiteral("[default]\nmove_time=%1\ntakeback_limit=%2\n")
                                                 .arg(moveTimeSetting)
                                                 .arg(kE2eTakeBackLimit));
    for (const E2ePerson& p : {kMing, kHong, kGuan}) {
        ASSERT_TRUE(server->AddUser(p.id, QString::fromUtf8(p.username), QString::fromUtf8(p.nickname)));
    }
    port = server->Start();
    ASSERT_NE(port, 0) << "the server did not start: " << server->Log().toStdString();
    client = std::make_unique<TableClient>(*env, kMing, kHong);
}

// The client and the other players leave before the server stops. The folder with the server's
// database goes only after that, and env last, since the client was built on it.
void TableE2e::TearDown() {
    client.reset();
    peer.reset();
    watcher.reset();
    bot.reset();
    if (server) {
        server->Stop(); // its log is complete then
    }
    if (HasFailure() && server) {
        std::fprintf(stderr, "--- server log ---\n%s\n", server->Log().toUtf8().constData());
    }
    server.reset();
    dir.reset();
    env.reset();
}

// Returns once the bot's process has started, which can be before it has logged in.
void TableE2e::SeatBot(const QStringList& policy) {
    bot = std::make_unique<BotProcess>(server->ProtocolFile(), port, kHong.id, kE2eTable, kHong.seat,
                                       QStringList{"--depth", "2"} + policy);
}

void TableE2e::SeatPeer() {
    peer = std::make_unique<ProtocolPeer>(E2eProtocol());
    ASSERT_TRUE(peer->Connect(port));
    ASSERT_TRUE(peer->Login(kHong.id, kE2eTable, kHong.seat));
}

void TableE2e::Watch() {
    watcher = std::make_unique<ProtocolPeer>(E2eProtocol());
    ASSERT_TRUE(watcher->Connect(port));
    // The last argument makes this a watching login, and the seat is then the one being watched.
    ASSERT_TRUE(watcher->Login(kGuan.id, kE2eTable, kGuan.seat, 0));
}

void TableE2e::ConnectAndStart() {
    client->Connect(port);
    // With a bot in seat 1 peer is null and the bot answers from its own process. A scripted peer
    // has to be seated before this call, or nothing here replies for it.
    if (peer) {
        // The peer answers the reset and the settings as a client would.
        ASSERT_TRUE(peer->Expect(MSG_TABLE_RESET));
        peer->SendRecord(MSG_RESET_ACK, ResetAck{kHong.seat, 1});
        ASSERT_TRUE(peer->Expect(MSG_GAME_SETTINGS));
        peer->SendRecord(MSG_START, StartRequest{kHong.seat, 1});
    }
    ASSERT_TRUE(client->Until([&] { return client->Inbox().Has(MSG_GAME_SETTINGS); }))
        << "the client did not get as far as the settings";
    ASSERT_TRUE(client->Until([&] { return client->Buttons().IsButtonEnabled(button::kStart); }));
    client->PressButton(button::kStart);
    ASSERT_TRUE(client->Until([&] { return client->Context().TableState == TableState::kPlaying; }))
        << "no game began";
}

void TableE2e::DropAtServer() {
    // The log text only grows, so the count taken before the break tells this drop from earlier
    // ones.
    const int drops = server->Log().count(QStringLiteral("; closing it"));
    client->BreakLine();
    ASSERT_TRUE(client->Until([&] { return server->Log().count(QStringLiteral("; closing it")) > drops; }))
        << "the server kept the broken connection";
}

int TableE2e::Logins() {
    return static_cast<int>(server->Log().count(QStringLiteral("user %1 logged in at table").arg(kMing.id)));
}

// Does nothing without a peer, outside a game, or while side 0 is to move. The turn is read from
// the peer's own board, so the client's last move must have arrived there first.
void TableE2e::PeerMoves() {
    if (!peer || peer->Board().SideToMove() == 0 || client->Context().TableState != TableState::kPlaying) {
        return;
    }
    peer->SendRecord(MSG_MOVE, MoveWireRecord{peer->Board().LegalMove()});
}

void TableE2e::PlayWithPeer(int clientMoves) {
    for (int i = 0; i < clientMoves; ++i) {
        ASSERT_TRUE(client->Until([&] { return client->MyTurn(); })) << "not the client's turn at move " << i;
        ASSERT_TRUE(client->PlayMove());
        // From an empty board the first round waits for 1 move and then 2, the next for 3 and then
        // 4, so three rounds leave six moves and the client to move.
        const int count = peer->Board().Diagram().GetMoveCount() + 1;
        ASSERT_TRUE(peer->WaitForMoves(count));
        PeerMoves();
        ASSERT_TRUE(peer->WaitForMoves(count + 1));
    }
    ASSERT_TRUE(client->Until([&] { return client->MyTurn(); }));
}

void TableE2e::PlayWithBot(int clientMoves) {
    for (int i = 0; i < clientMoves; ++i) {
        ASSERT_TRUE(client->Until([&] { return client->MyTurn(); })) << "not the client's turn at move " << i;
        ASSERT_TRUE(client->PlayMove());
    }
    ASSERT_TRUE(client->Until([&] { return client->MyTurn(); }));
}

TableE2e::WatcherView TableE2e::ReplayForWatcher() {
    WatcherView view;
    if (!watcher) {
        return view;
    }
    // A table of its own, watching seat 1, fed the server's bytes as its frame would hand them on.
    FlowTable table;
    // Set before the first message, so that the whole stream is handled as a watcher's.
    table.context().WatchMode = WatchMode::kWatcher;
    table.seats.localSeat = kGuan.seat;
    for (const ServerMessage& m : watcher->Received()) {
        table.Deliver(m.type, std::span<const std::uint8_t>(m.body));
        table.Pump();
    }
    view.moves = table.diagram.Moves();
    view.shown = table.dialogs.shown;
    return view;
}

} // namespace tavlero::test
