// A server whose tables are spread over threads: its cap on connections holds across them, from the
// accept on.
#include "server/server_log.h"
#include "server/server_pool.h"
#include "server/user_store.h"
#include "tests/server/scripted_peer.h"
#include "tests/server/server_fixture.h"
#include "tests/support/qt_app.h"

#include <QTcpSocket>
#include <QTemporaryDir>
#include <QtTest/QTest>
#include <gtest/gtest.h>

namespace tavlero::test {
namespace {

TEST(PoolTest, TheCapOnConnectionsHoldsAcrossThreadsFromTheAccept) {
    EnsureQtApp();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    server::MemoryLog log;
    server::ServerOptions options;
    options.protocol = TestProtocol();
    options.maxConnections = 3;
    server::ServerPool pool(2, dir.filePath(QStringLiteral("users.sqlite")).toStdString(), log, options,
                            server::TcpServer::kReadBudgetBytes);
    QString error;
    ASSERT_TRUE(pool.Start(QHostAddress::LocalHost, 0, &error)) << error.toStdString();
    std::vector<std::unique_ptr<QTcpSocket>> sockets;
    for (int i = 0; i < 5; ++i) {
        auto socket = std::make_unique<QTcpSocket>();
        socket->connectToHost(QHostAddress::LocalHost, pool.Port());
        sockets.push_back(std::move(socket));
    }
    const auto open = [&] {
        return std::count_if(sockets.begin(), sockets.end(),
                             [](const auto& s) { return s->state() == QAbstractSocket::ConnectedState; });
    };
    EXPECT_TRUE(QTest::qWaitFor([&] { return open() == 3; }, 5000)) << open() << " connections held";
    QTest::qWait(300);
    EXPECT_EQ(open(), 3);
    // One goes: its place is free for the next.
    sockets.front()->abort();
    QTest::qWait(300);
    auto next = std::make_unique<QTcpSocket>();
    next->connectToHost(QHostAddress::LocalHost, pool.Port());
    EXPECT_TRUE(next->waitForConnected(5000));
    QTest::qWait(300);
    EXPECT_EQ(next->state(), QAbstractSocket::ConnectedState);
}

// More logins at once than the front hands to a table's thread in a burst: the ones beyond wait their
// turn, and every one comes to its table.
TEST(PoolTest, LoginsBeyondTheHandOverRateWaitTheirTurn) {
    EnsureQtApp();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string database = dir.filePath(QStringLiteral("users.sqlite")).toStdString();
    constexpr int kLogins = 120; // over twice the burst of one thread
    {
        std::string error;
        auto store = server::UserStore::Open(database, &error);
        ASSERT_TRUE(store) << error;
        for (std::uint32_t id = 1; id <= kLogins; ++id) {
            ASSERT_TRUE(AddNumberedUser(*store, id, &error)) << error;
        }
    }
    server::MemoryLog log;
    server::ServerOptions options;
    options.protocol = TestProtocol();
    server::ServerPool pool(1, database, log, options, server::TcpServer::kReadBudgetBytes);
    QString error;
    ASSERT_TRUE(pool.Start(QHostAddress::LocalHost, 0, &error)) << error.toStdString();
    std::vector<std::unique_ptr<ScriptedPeer>> peers;
    for (int i = 0; i < kLogins; ++i) {
        auto peer = std::make_unique<ScriptedPeer>(TestProtocol());
        ASSERT_TRUE(peer->Connect(pool.Port()));
        peer->Login(static_cast<std::uint32_t>(i + 1), static_cast<std::int16_t>(1 + i % 3), 0,
                    static_cast<std::int16_t>(i / 3));
        peers.push_back(std::move(peer));
    }
    for (auto& peer : peers) {
        EXPECT_TRUE(peer->Expect(MSG_SEQUENCE_HANDSHAKE));
    }
}

} // namespace
} // namespace tavlero::test
