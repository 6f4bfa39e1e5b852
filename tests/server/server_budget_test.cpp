// One budget for the bytes all connections have waiting: a crowd of watchers who do not read cannot
// make the server hold ever more. Relayed chat to a watcher whose output waits is left out; past the
// budget, the connections with the most waiting are hung up on, and the players who read play on.
#include "protocol/game_records.h"
#include "tests/server/game_fixture.h"

#include <QtTest/QTest>
#include <gtest/gtest.h>

namespace tavlero::test {
namespace {

constexpr int kWatchers = 8;
constexpr std::uint32_t kFirstWatcher = 2001;

class BudgetTest : public GameFixture {
protected:
    void StartWithBudget(std::size_t bytes) {
        std::string error;
        for (std::uint32_t id = kFirstWatcher; id < kFirstWatcher + kWatchers; ++id) {
            ASSERT_TRUE(AddNumberedUser(*m_store, id, &error, "w")) << error;
        }
        server::ServerOptions options;
        options.outputBudgetBytes = bytes;
        server::TableSettings settings; // the chat goes on for minutes: nobody runs out of time
        settings.TotalTime = 32000;
        settings.MoveTime = 30000;
        options.tables.Set(kTable, settings);
        StartServer(std::move(options));
        ToPlaying();
        for (int i = 0; i < kWatchers; ++i) {
            auto watcher = std::make_unique<ScriptedPeer>(TestProtocol());
            watcher->StopReading();
            ASSERT_TRUE(watcher->Connect(m_port));
            watcher->Login(kFirstWatcher + static_cast<std::uint32_t>(i), kTable, static_cast<std::int16_t>(i % 2),
                           static_cast<std::int16_t>(i));
            ASSERT_TRUE(watcher->Expect(MSG_SEQUENCE_HANDSHAKE));
            watcher->StopReading();
            m_crowd.push_back(std::move(watcher));
        }
    }
    // Alice and Bob each send their share of 400-byte lines, the readers take them all, the crowd says
    // it is there (it writes, though it does not read) and the window passes.
    void ChatRounds(int rounds) {
        const std::string line(400, 'x');
        for (int round = 0; round < rounds; ++round) {
            // The crowd chats too, each his share; the readers see it all.
            for (int i = 0; i < 10; ++i) {
                m_alice->SendChat(kAlice, line);
                m_bob->SendChat(kBob, line);
                for (std::size_t w = 0; w < m_crowd.size(); ++w) {
                    if (m_crowd[w]->Connected()) {
                        m_crowd[w]->SendChat(kFirstWatcher + static_cast<std::uint32_t>(w), line);
                    }
                }
            }
            const auto expected = static_cast<long>(20 + 10 * (m_crowd.size() - Hung()));
            for (ScriptedPeer* p : Everybody()) {
                ASSERT_TRUE(QTest::qWaitFor(
                    [p, expected] {
                        return std::count_if(p->Inbox().begin(), p->Inbox().end(),
                                             [](const ServerMessage& m) { return m.type == MSG_CHAT; }) >= expected;
                    },
                    kWaitMs))
                    << "a reader missed chat in round " << round;
                p->Clear();
            }
            m_carol->Send(MSG_KEEPALIVE, {});
            for (auto& watcher : m_crowd) {
                if (watcher->Connected()) {
                    watcher->Send(MSG_KEEPALIVE, {});
                }
            }
            QTest::qWait(2);
            Advance(10000);
        }
    }
    std::size_t Hung() const {
        return static_cast<std::size_t>(std::count_if(m_crowd.begin(), m_crowd.end(),
                                                       [](const auto& w) { return !w->Connected(); }));
    }

    std::vector<std::unique_ptr<ScriptedPeer>> m_crowd;
};

// The chat of a table keeps going to the watchers who read; what waits for the ones who do not stays
// what the kernel would not take when their backlog began, however long the chat goes on.
TEST_F(BudgetTest, ChatToWatchersWhoDoNotReadIsLeftOutOnceTheirOutputWaits) {
    ASSERT_NO_FATAL_FAILURE(StartWithBudget(server::OutputBudget::kDefaultBytes));
    // 100 lines of 400 bytes a round to each of them: past about 90 rounds the kernel takes no more.
    ChatRounds(100);
    const std::size_t early = m_budget->Total();
    ChatRounds(40);
    EXPECT_LE(m_budget->Total(), early + kWatchers * 4096u); // the answers to their keep-alives
    EXPECT_LT(m_budget->Total(), kWatchers * 64u * 1024u);
    EXPECT_EQ(Hung(), 0u);
    Play(*m_alice, Move(32, 28, 0, 1)); // the players read it all, chat and moves
}

// Past the budget the watchers with the most waiting go first; the players play on.
TEST_F(BudgetTest, PastTheBudgetTheConnectionsWithTheMostWaitingAreHungUpOn) {
    ASSERT_NO_FATAL_FAILURE(StartWithBudget(2048));
    // About 90 rounds fill what the kernel holds for a socket that is not read.
    for (int i = 0; i < 15 && Hung() == 0; ++i) {
        ChatRounds(10);
    }
    EXPECT_TRUE(QTest::qWaitFor([&] { return Hung() > 0; }, 5000));
    EXPECT_LE(m_budget->Total(), 2048u);
    EXPECT_TRUE(m_log.Contains(QStringLiteral("over the budget of 2048")));
    Play(*m_alice, Move(32, 28, 0, 1));
    Play(*m_bob, Move(19, 23, 1, 1));
    EXPECT_TRUE(m_alice->Connected());
    EXPECT_TRUE(m_bob->Connected());
}

} // namespace
} // namespace tavlero::test
