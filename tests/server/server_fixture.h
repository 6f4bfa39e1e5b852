#pragma once
// A server in the test process on a free loopback port, on virtual time, with a private database holding
// four users: 1001 and 1002 to play, 1003 and 1004 to watch.

#include "server/server_clock.h"
#include "server/server_core.h"
#include "server/server_log.h"
#include "server/tcp_server.h"
#include "server/user_store.h"
#include "tests/server/scripted_peer.h"

#include <gtest/gtest.h>
#include <memory>

namespace tavlero::test {

inline constexpr std::uint32_t kAlice = 1001;
inline constexpr std::uint32_t kBob = 1002;
inline constexpr std::uint32_t kCarol = 1003;
inline constexpr std::uint32_t kDave = 1004;
inline constexpr std::int16_t kTable = 1;

// The values client and server share, chosen for the tests.
ProtocolSettings TestProtocol();
// Writes them as a server program reads them (TAVLERO_PROTOCOL), into `folder`; the file's path.
QString WriteTestProtocol(const QString& folder);
// Adds user `id`, named the prefix and the id (the nickname too); false with the reason when refused.
bool AddNumberedUser(server::UserStore& store, std::uint32_t id, std::string* error, const char* prefix = "u");

class ServerFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // Builds the server; SetUp calls it with the default options unless a test calls it first with its own.
    void StartServer(server::ServerOptions options,
                     qint64 readBudgetBytes = server::TcpServer::kReadBudgetBytes);

    // A connected peer that has logged in and read its handshake.
    std::unique_ptr<ScriptedPeer> Seat(std::uint32_t user, std::int16_t seat, std::int16_t table = kTable);
    std::unique_ptr<ScriptedPeer> Watch(std::uint32_t user, std::int16_t seat, std::int16_t table = kTable);
    // Both players answer the reset, take the settings and press start; both have seen 627.
    void StartGame(ScriptedPeer& seat0, ScriptedPeer& seat1);
    // Everything the peer sent before has been handled by the server: its own chat line came back.
    void Sync(ScriptedPeer& peer, std::uint32_t user);
    // Virtual time passes for the server.
    void Advance(std::int64_t ms) { m_clock.Advance(ms); }

    server::ManualServerClock m_clock;
    server::ServerClock* m_serverClock = &m_clock; // the clock StartServer gives the server
    server::MemoryLog m_log;
    std::unique_ptr<server::UserStore> m_store;
    std::unique_ptr<server::OutputBudget> m_budget; // of the options' size
    std::unique_ptr<server::ServerCore> m_core;
    std::unique_ptr<server::TcpServer> m_tcp;
    quint16 m_port = 0;
};

} // namespace tavlero::test
