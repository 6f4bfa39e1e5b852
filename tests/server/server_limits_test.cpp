// What one connection, or one address, can hold of the server: a deadline for the login, and caps on
// the connections.
#include "protocol/connection_records.h"
#include "protocol/message_header.h"
#include "server/address_rate.h"
#include "tests/server/server_fixture.h"

#include <QtTest/QTest>
#include <gtest/gtest.h>

namespace tavlero::test {
namespace {

class LimitsTest : public ServerFixture {};

// A link that only counts what reaches it.
class QuietLink final : public server::PeerLink {
public:
    void Send(std::span<const std::uint8_t>) override {}
    void Close(bool) override { closed = true; }
    bool closed = false;
};

TEST_F(LimitsTest, AConnectionThatDoesNotLogInInTimeIsClosedThoughItDribbles) {
    StartServer({});
    ScriptedPeer stranger(TestProtocol());
    ASSERT_TRUE(stranger.Connect(m_port));
    const std::uint8_t byte[1] = {0};
    for (int second = 0; second < 9; ++second) {
        stranger.SendRaw(byte); // never a whole header
        QTest::qWait(20);
        Advance(1000);
    }
    EXPECT_TRUE(stranger.Connected());
    Advance(1000);
    EXPECT_TRUE(stranger.WaitClosed());
    EXPECT_TRUE(m_log.Contains(QStringLiteral("no login within 10 s")));
    // A login in time is not touched.
    auto alice = Seat(kAlice, 0);
    Advance(15000);
    Sync(*alice, kAlice);
}

TEST_F(LimitsTest, ConnectionsBeyondTheCapsAreRefused) {
    server::ServerOptions options;
    options.maxConnections = 3;
    options.maxPerAddress = 1;
    StartServer(std::move(options));
    QuietLink first;
    QuietLink second;
    const QHostAddress remote(QStringLiteral("192.0.2.7"));
    const server::ConnectionId firstId = m_core->Open(first, QStringLiteral("192.0.2.7:1"), remote);
    EXPECT_NE(firstId, 0u);
    EXPECT_EQ(m_core->Open(second, QStringLiteral("192.0.2.7:2"), remote), 0u);
    EXPECT_TRUE(m_log.Contains(QStringLiteral("connections from that address")));
    // Loopback has no cap of its own, only the cap of all connections.
    auto alice = Seat(kAlice, 0);
    auto bob = Seat(kBob, 1);
    ScriptedPeer third(TestProtocol());
    ASSERT_TRUE(third.Connect(m_port));
    EXPECT_TRUE(third.WaitClosed());
    EXPECT_TRUE(m_log.Contains(QStringLiteral("3 connections are open")));
    EXPECT_EQ(m_core->ConnectionCount(), 3u);
    Sync(*bob, kBob);
    m_core->Closed(firstId);
}

// A table holds as many people as its limit, seats and watchers together, and not one more.
TEST_F(LimitsTest, ATableAdmitsPeopleUpToItsLimitAndNoMore) {
    server::ServerOptions options;
    options.limits.maxPeople = 3;
    StartServer(std::move(options));
    auto alice = Seat(kAlice, 0);
    auto bob = Seat(kBob, 1);
    auto carol = Watch(kCarol, 0); // the third: admitted
    ScriptedPeer dave(TestProtocol());
    ASSERT_TRUE(dave.Connect(m_port));
    dave.Login(kDave, kTable, 0, 1);
    const auto refused = dave.Expect(MSG_CONNECT_RESULT);
    ASSERT_TRUE(refused);
    EXPECT_EQ(ConnectResult::Decode(refused->body)->result, 0);
    EXPECT_TRUE(dave.WaitClosed());
    EXPECT_TRUE(m_log.Contains(QStringLiteral("the table is full")));
    Sync(*carol, kCarol);
}

// New connections from one address other than loopback: a burst, then the steady rate.
TEST(AddressRateTest, AnAddressGetsItsBurstThenItsRate) {
    server::AddressRate rate(10, 32);
    const QHostAddress remote(QStringLiteral("192.0.2.7"));
    const QHostAddress mapped(QStringLiteral("::ffff:192.0.2.7")); // the same address
    int taken = 0;
    while (rate.Take(taken % 2 == 0 ? remote : mapped, 0)) {
        ++taken;
    }
    EXPECT_EQ(taken, 32);
    EXPECT_FALSE(rate.Take(remote, 99));
    EXPECT_TRUE(rate.Take(remote, 100)); // a tenth of a second: one more
    EXPECT_FALSE(rate.Take(remote, 100));
    EXPECT_TRUE(rate.Take(QHostAddress(QStringLiteral("192.0.2.8")), 100)); // another address has its own
    for (int i = 0; i < 100; ++i) {
        EXPECT_TRUE(rate.Take(QHostAddress::LocalHost, 100)); // loopback is not limited
    }
}

} // namespace
} // namespace tavlero::test
