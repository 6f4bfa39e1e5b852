// Links that end while the server writes to them, as a socket whose peer hung up may: the core hears of
// the end from inside its own send, and must act on it only once the message it is handling is done.
#include "protocol/client_bound_reader.h"
#include "protocol/message_assembly.h"
#include "protocol/message_bodies.h"
#include "protocol/protocol_state.h"
#include "server/peer_link.h"
#include "server/server_clock.h"
#include "server/server_core.h"
#include "server/server_log.h"
#include "server/user_store.h"
#include "tests/server/server_fixture.h"
#include "tests/support/qt_app.h"

#include <gtest/gtest.h>

namespace tavlero::test {
namespace {

// One client on an in-process link. Armed, its link ends inside the next send the server makes to it
// (or inside the server's own hang-up), reporting to the core there and then.
class LinkPeer final : public server::PeerLink {
public:
    // m_id stays 0 until Open returns. A Send made from inside Open does not end the link, because
    // m_armed is still false then.
    LinkPeer(server::ServerCore& core, std::uint32_t user)
        : m_core(core), m_user(user), m_state(TestProtocol()), m_reader(TestProtocol()) {
        m_id = m_core.Open(*this, QStringLiteral("peer %1").arg(user));
    }

    // Runs inside the core's own call, so whatever it does happens in the middle of the message
    // being handled. A failed ASSERT returns from this method alone: the rest of the bytes go
    // unread and an armed link does not end.
    void Send(std::span<const std::uint8_t> bytes) override {
        ++sends;
        for (auto& message : m_reader.Feed(bytes)) {
            ASSERT_TRUE(message) << DescribeProtocolError(message.error());
            if (message->type == MSG_SEQUENCE_HANDSHAKE) {
                // Write frames its messages with m_state, so the handshake has to be taken here
                // before the peer writes its login.
                m_state.TakeHandshake(*DecodeBody<MSG_SEQUENCE_HANDSHAKE>(message->body));
            }
            received.push_back(message->type);
        }
        // The end comes after the bytes are read, so received still holds the message during which
        // the link ended.
        if (m_armed) {
            End();
        }
    }
    // The second place an armed link can end. A peer that is sent nothing, as the quitting player
    // is, gets its end reported from here.
    void Close(bool) override {
        closedByServer = true;
        if (m_armed) {
            End();
        }
    }

    // The flag is not cleared once it has fired; End itself sees to it that the core is told once.
    void EndInsideNextSend() { m_armed = true; }
    bool Gone() const { return m_gone; }

    // A player leaves watchno at -1. A watcher passes the watched seat and a number of its own:
    // Login(1, 1) makes dave watcher 1 at seat 1.
    void Login(std::int16_t seat, std::int16_t watchno = -1) {
        LoginRecord login;
        login.userId = m_user;
        login.deskno = kTable;
        login.seatno = seat;
        login.watchno = watchno;
        Write<MSG_LOGIN>(login);
    }
    // Receive is a direct call, so when Write returns the core has handled the message and the
    // test can check the outcome at once. The state is advanced first because the message is
    // assembled from it.
    template <MessageType Type> void Write(const BodyOf<Type>& record) {
        const auto payload = EncodeBody<Type>(record);
        m_state.AdvanceForSend();
        m_core.Receive(m_id, *AssembleClientMessage(Type, payload, m_state));
    }

    std::vector<MessageType> received;
    int sends = 0;
    bool closedByServer = false;

private:
    // m_gone is set before the core is told, so a Send or Close that the core makes from within
    // Closed cannot report the same end twice.
    void End() {
        if (!m_gone) {
            m_gone = true;
            m_core.Closed(m_id);
        }
    }

    server::ServerCore& m_core;
    std::uint32_t m_user;
    server::ConnectionId m_id = 0;
    ProtocolState m_state;
    ClientBoundReader m_reader;
    bool m_armed = false;
    bool m_gone = false;
};

// Brings two players and two watchers to a table in play before each test, with the store, clock
// and log all under the test's control. The peers start unarmed, so the set-up itself loses no
// link.
class LinkEndTest : public ::testing::Test {
protected:
    void SetUp() override {
        EnsureQtApp();
        std::string error;
        m_store = server::UserStore::Open(":memory:", &error);
        ASSERT_TRUE(m_store) << error;
        for (const std::uint32_t id : {kAlice, kBob, kCarol, kDave}) {
            server::UserRecord user;
            user.id = id;
            user.username = "user" + std::to_string(id);
            user.nickname = user.username;
            ASSERT_TRUE(m_store->AddUser(user, &error)) << error;
        }
        server::ServerOptions options;
        options.protocol = TestProtocol();
        options.seed = 3;
        m_core = std::make_unique<server::ServerCore>(*m_store, m_clock, m_log, std::move(options));

        alice = std::make_unique<LinkPeer>(*m_core, kAlice);
        bob = std::make_unique<LinkPeer>(*m_core, kBob);
        carol = std::make_unique<LinkPeer>(*m_core, kCarol);
        dave = std::make_unique<LinkPeer>(*m_core, kDave);
        // The order matters: the players sit down, the watchers join them, both players
        // acknowledge the reset, and only then do both ask to start. The phase check below stops a
        // test whose table never got into play.
        alice->Login(0);
        bob->Login(1);
        carol->Login(0, 0);
        dave->Login(1, 1);
        for (LinkPeer* p : {alice.get(), bob.get()}) {
            p->Write<MSG_RESET_ACK>(ResetAck{p == alice.get() ? std::int16_t{0} : std::int16_t{1}, 1});
        }
        for (LinkPeer* p : {alice.get(), bob.get()}) {
            p->Write<MSG_START>(StartRequest{p == alice.get() ? std::int16_t{0} : std::int16_t{1}, 1});
        }
        ASSERT_EQ(m_core->FindTable(kTable)->GetPhase(), server::Table::Phase::kPlaying);
        // With the inboxes and the log emptied, the exact lists and line counts in the tests cover
        // only what the test's own message caused.
        for (LinkPeer* p : Everybody()) {
            p->received.clear();
        }
        m_log.Clear();
    }

    void TearDown() override {
        if (HasFailure()) {
            for (const QString& line : m_log.Lines()) {
                std::fprintf(stderr, "server: %s\n", line.toUtf8().constData());
            }
        }
    }

    std::vector<LinkPeer*> Everybody() { return {alice.get(), bob.get(), carol.get(), dave.get()}; }
    void ArmEverybody() {
        for (LinkPeer* p : Everybody()) {
            p->EndInsideNextSend();
        }
    }
    // Counts lines, not occurrences: a line that holds the text twice adds one. The match is on
    // any part of a line, so the texts passed in must be distinctive, such as " closed" with its
    // leading space.
    int LinesWith(const QString& part) const {
        int n = 0;
        for (const QString& line : m_log.Lines()) {
            n += line.contains(part) ? 1 : 0;
        }
        return n;
    }

    // Members are destroyed in reverse order: the peers go before the core they refer to, and the
    // core before the store, log and clock it was given.
    server::ManualServerClock m_clock;
    server::MemoryLog m_log;
    std::unique_ptr<server::UserStore> m_store;
    std::unique_ptr<server::ServerCore> m_core;
    std::unique_ptr<LinkPeer> alice, bob, carol, dave;
};

TEST_F(LinkEndTest, EverybodyHangingUpDuringTheQuitBroadcastLeavesTheQuitterQuitting) {
    ArmEverybody();
    alice->Write<MSG_QUIT>(QuitRecord{0, 0, 0});

    // Every link reported its end from within a call the core was making, yet none of those
    // reports may have been handled there.
    EXPECT_EQ(m_core->Stats().nestedCalls, 0u);
    for (LinkPeer* p : {bob.get(), carol.get(), dave.get()}) {
        EXPECT_EQ(p->received, std::vector<MessageType>{MSG_QUIT});
        EXPECT_TRUE(p->Gone());
    }
    EXPECT_TRUE(alice->received.empty()); // he knows he left
    // These counts tell a quit from a lost link. Alice's link ends too, but it must not be logged
    // as a drop with a seat kept, and the game must end once, for the quit.
    EXPECT_EQ(LinesWith(QStringLiteral("user 1001 quit")), 1);
    EXPECT_EQ(LinesWith(QStringLiteral("dropped")), 0);
    EXPECT_EQ(LinesWith(QStringLiteral("kept")), 0);
    EXPECT_EQ(LinesWith(QStringLiteral("ended (user 1001, reason 1)")), 1);
    // Every end was taken once the quit was handled, and nothing is left behind.
    EXPECT_EQ(LinesWith(QStringLiteral(" closed")), 4);
    EXPECT_EQ(m_core->ConnectionCount(), 0u);
    EXPECT_EQ(m_core->TableCount(), 0u);
}

TEST_F(LinkEndTest, EverybodyHangingUpDuringARelayIsTakenAfterTheMove) {
    ArmEverybody();
    MoveWireRecord move;
    move.move.from = 32;
    move.move.to = 28;
    move.move.pieceKind = kPieceKindMan;
    move.move.moveNumber = 1;
    alice->Write<MSG_MOVE>(move);

    EXPECT_EQ(m_core->Stats().nestedCalls, 0u);
    for (LinkPeer* p : Everybody()) {
        // The whole list is compared, so a second message, such as news of another peer's drop,
        // would fail here. Unlike a quit, a move also goes back to the player who made it.
        EXPECT_EQ(p->received, std::vector<MessageType>{MSG_MOVE}) << "the move reached everybody";
        EXPECT_TRUE(p->Gone());
    }
    // All four links are gone, yet the table must still be there with the move on its board,
    // because two seats are being kept.
    const server::Table* table = m_core->FindTable(kTable);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->Game().MoveCount(), 1);
    EXPECT_EQ(m_core->Stats().movesRelayed, 1u);
    // The players really dropped and keep their seats; the watchers left.
    EXPECT_EQ(LinesWith(QStringLiteral("user 1001 dropped; seat 0 kept")), 1);
    EXPECT_EQ(LinesWith(QStringLiteral("user 1002 dropped; seat 1 kept")), 1);
    EXPECT_EQ(LinesWith(QStringLiteral("watcher")), 2);
    EXPECT_EQ(m_core->ConnectionCount(), 0u);

    // Nobody comes back: the table ends with nobody to tell.
    m_clock.Advance(61000);
    // The table was still found above, so it is the clock's advance that ends it, without a
    // message from any peer.
    EXPECT_EQ(m_core->TableCount(), 0u);
    EXPECT_EQ(m_core->Stats().nestedCalls, 0u);
}

TEST_F(LinkEndTest, APlayerWhoQuitsIsNotKeptASeatWhenHisLinkEndsAtTheServersHangUp) {
    // Only the players are armed. The watchers' links stay up, so the server has to close them
    // itself, which the loop at the end checks.
    alice->EndInsideNextSend();
    bob->EndInsideNextSend();
    alice->Write<MSG_QUIT>(QuitRecord{0, 0, 0});
    EXPECT_TRUE(alice->closedByServer);
    EXPECT_EQ(m_core->Stats().nestedCalls, 0u);
    EXPECT_EQ(LinesWith(QStringLiteral("dropped")), 0);
    EXPECT_EQ(m_core->TableCount(), 0u);
    // The watchers heard it and were let go.
    for (LinkPeer* p : {carol.get(), dave.get()}) {
        EXPECT_EQ(p->received.back(), MSG_QUIT);
        EXPECT_TRUE(p->closedByServer);
    }
}

} // namespace
} // namespace tavlero::test
