// Every connection that ends says why in the log, and only a player whose line went is logged as dropped.
#include "protocol/game_messages.h"
#include "protocol/message_assembly.h"
#include "tests/server/game_fixture.h"

#include <QtTest/QTest>
#include <functional>
#include <gtest/gtest.h>

namespace tavlero::test {
namespace {

class DropLogTest : public GameFixture {
protected:
    // This polls instead of reading the log once: the server shares the test's process, and
    // qWaitFor keeps the event loop running until the line is there or kWaitMs has passed.
    bool LogSays(const QString& part) {
        return QTest::qWaitFor([&] { return m_log.Contains(part); }, kWaitMs);
    }
};

TEST_F(DropLogTest, EachEndOfAConnectionIsLoggedWithItsReason) {
    struct Case {
        const char* what;
        std::function<void()> end;
        QString reason;
        bool dropped; // the table keeps Alice's seat for her
    };
    const Case cases[] = {
        {"a hang-up", [this] { m_alice->Abort(); }, QStringLiteral("the peer hung up"), true},
        {"a bad header",
         [this] {
             // The message is assembled whole and only then changed: one flipped bit leaves a
             // digest that no longer matches, which is the error this case wants to see.
             m_alice->State().AdvanceForSend();
             auto bytes = *AssembleClientMessage(MSG_KEEPALIVE, {}, m_alice->State());
             bytes[14] ^= 0x01;
             m_alice->SendRaw(bytes);
         },
         QLatin1String(DescribeProtocolError(ProtocolError::kBadHeaderDigest)), true},
        {"silence",
         [this] {
             // Three steps of 30 s add up to the 90 s in the reason. Bob and Carol speak before
             // each step, so only Alice is silent that long.
             for (int i = 0; i < 3; ++i) {
                 Sync(*m_bob, kBob);
                 Sync(*m_carol, kCarol);
                 Advance(30000);
             }
         },
         QStringLiteral("silent for 90 s"), true},
        {"a quit",
         [this] { m_alice->SendRecord(MSG_QUIT, QuitRecord{0, 0, 0}); },
         QStringLiteral("he quit"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        ToPlaying();
        // Lines from an earlier case or from seating the players must not satisfy the checks
        // below.
        m_log.Clear();
        c.end();
        EXPECT_TRUE(LogSays(QStringLiteral("closed: %1").arg(c.reason))) << m_log.Lines().join('\n').toStdString();
        EXPECT_EQ(m_log.Contains(QStringLiteral("user %1 dropped").arg(kAlice)), c.dropped);
    }
}

} // namespace
} // namespace tavlero::test
