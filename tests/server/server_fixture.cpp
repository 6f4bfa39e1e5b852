/*
 * Runs a real server inside the test process and brings scripted clients to the point where a test
 * begins. SetUp fills a store with four users; StartServer then builds the core, the output budget
 * and the TCP server, and leaves the port in m_port for Seat and Watch to connect to. Those two
 * start a default server when none exists, so a test with options of its own has to call
 * StartServer before them. StartGame takes two seated peers on to the start of play.
 */
#include "tests/server/server_fixture.h"

#include "protocol/game_messages.h"
#include "tests/support/qt_app.h"

#include <QFile>
#include <cstdio>

namespace tavlero::test {

ProtocolSettings TestProtocol() {
    ProtocolSettings settings;
    settings.digestText = {'T', 'E', 'S', 'T'};
    settings.trailerConstant = 424242;
    settings.clientSequence = 100;
    settings.commSequence = 200;
    return settings;
}

// The text repeats the values of TestProtocol and has to change with them, or a server that reads
// the file and a peer built from TestProtocol disagree. An empty string means the file could not
// be opened.
QString WriteTestProtocol(const QString& folder) {
    QFile file(folder + QStringLiteral("/protocol.ini"));
    if (!file.open(QIODevice::WriteOnly)) {
        return {};
    }
    file.write("[protocol]\ndigest_text=TEST\ntrailer_constant=424242\nclient_sequence=100\ncomm_sequence=200\n");
    return file.fileName();
}

bool AddNumberedUser(server::UserStore& store, std::uint32_t id, std::string* error, const char* prefix) {
    server::UserRecord user;
    user.id = id;
    user.username = prefix;
    user.username += std::to_string(id);
    user.nickname = user.username;
    return store.AddUser(user, error);
}

void ServerFixture::SetUp() {
    EnsureQtApp();
    std::string error;
    // The database lives in memory, so each SetUp begins with no games and no scores.
    m_store = server::UserStore::Open(":memory:", &error);
    ASSERT_TRUE(m_store) << error;
    const std::pair<std::uint32_t, const char*> users[] = {
        {kAlice, "alice"}, {kBob, "bob"}, {kCarol, "carol"}, {kDave, "dave"}};
    for (const auto& [id, name] : users) {
        server::UserRecord user;
        user.id = id;
        user.username = name;
        user.nickname = std::string(name) + "-nick";
        user.sex = id == kBob ? 1 : 0;
        ASSERT_TRUE(m_store->AddUser(user, &error)) << error;
    }
}

void ServerFixture::StartServer(server::ServerOptions options, qint64 readBudgetBytes) {
    m_tcp.reset(); // its connections hold the budget that goes next
    options.protocol = TestProtocol();
    options.seed = 7;
    m_core = std::make_unique<server::ServerCore>(*m_store, *m_serverClock, m_log, std::move(options));
    // The options were moved into the core above, so the size is read back from there.
    m_budget = std::make_unique<server::OutputBudget>(m_core->Options().outputBudgetBytes);
    m_tcp = std::make_unique<server::TcpServer>(*m_core, readBudgetBytes, m_budget.get());
    QString error;
    // Port 0 lets the system pick a free one, which is why the port is asked for afterwards.
    ASSERT_TRUE(m_tcp->Listen(QHostAddress::LocalHost, 0, &error)) << error.toStdString();
    m_port = m_tcp->ServerPort();
}

void ServerFixture::TearDown() {
    if (HasFailure()) {
        for (const QString& line : m_log.Lines()) {
            std::fprintf(stderr, "server: %s\n", line.toUtf8().constData());
        }
    }
    // The TCP server was built on the core and has to go before it.
    m_tcp.reset();
    m_core.reset();
}

std::unique_ptr<ScriptedPeer> ServerFixture::Seat(std::uint32_t user, std::int16_t seat, std::int16_t table) {
    if (!m_core) {
        StartServer({});
    }
    auto peer = std::make_unique<ScriptedPeer>(TestProtocol());
    EXPECT_TRUE(peer->Connect(m_port));
    peer->Login(user, table, seat);
    EXPECT_TRUE(peer->Expect(MSG_SEQUENCE_HANDSHAKE)) << "user " << user << " got no handshake";
    return peer;
}

std::unique_ptr<ScriptedPeer> ServerFixture::Watch(std::uint32_t user, std::int16_t seat,
                                                   std::int16_t table) {
    if (!m_core) {
        StartServer({});
    }
    auto peer = std::make_unique<ScriptedPeer>(TestProtocol());
    EXPECT_TRUE(peer->Connect(m_port));
    peer->Login(user, table, seat, 0);
    EXPECT_TRUE(peer->Expect(MSG_SEQUENCE_HANDSHAKE)) << "watcher " << user << " got no handshake";
    return peer;
}

void ServerFixture::StartGame(ScriptedPeer& seat0, ScriptedPeer& seat1) {
    // Each step waits for the server's answer to the one before. A failed ASSERT leaves only this
    // function, so the caller runs on unless it checks for failure.
    ASSERT_TRUE(seat0.Expect(MSG_TABLE_RESET));
    ASSERT_TRUE(seat1.Expect(MSG_TABLE_RESET));
    seat0.SendRecord(MSG_RESET_ACK, ResetAck{0, 1});
    seat1.SendRecord(MSG_RESET_ACK, ResetAck{1, 1});
    ASSERT_TRUE(seat0.Expect(MSG_GAME_SETTINGS));
    ASSERT_TRUE(seat1.Expect(MSG_GAME_SETTINGS));
    seat0.SendRecord(MSG_START, StartRequest{0, 1});
    seat1.SendRecord(MSG_START, StartRequest{1, 1});
    ASSERT_TRUE(seat0.Expect(MSG_GAME_BEGIN));
    ASSERT_TRUE(seat1.Expect(MSG_GAME_BEGIN));
}

void ServerFixture::Sync(ScriptedPeer& peer, std::uint32_t user) {
    // The line counts towards the user's chat limit, so too many calls without time passing would
    // make this fail.
    peer.SendChat(user, "sync");
    ASSERT_TRUE(peer.Expect(MSG_CHAT)) << "user " << user << " is not in step with the server";
}

} // namespace tavlero::test
