// The server keeps both players' clocks from the moves it relays, on virtual time: it ends a game on time
// when the player's own client does not, and charges its own time for a move that claims too little.
#include "protocol/game_messages.h"
#include "protocol/game_records.h"
#include "protocol/move_wire_record.h"
#include "rules/result_reason.h"
#include "tests/server/game_fixture.h"

#include <functional>
#include <gtest/gtest.h>

namespace tavlero::test {
namespace {

// Long enough for a message the server did send to have arrived.
constexpr int kNothingMs = 300;

class ClockTest : public GameFixture {
protected:
    void StartWith(std::int16_t totalTime) {
        server::ServerOptions options;
        server::TableSettings settings; // 60 s a move, 10 s back for each
        settings.TotalTime = totalTime;
        options.tables.Set(kTable, settings);
        Restart(std::move(options));
        ToPlaying();
    }
    void ExpectAliceLostOnTime() {
        for (ScriptedPeer* p : Everybody()) {
            const auto result = p->Expect(MSG_GAME_RESULT);
            ASSERT_TRUE(result);
            EXPECT_EQ(*ResultRecord::Decode(result->body),
                      (ResultRecord{0, kResultKindWin, 1, reason::kTimeout}));
            const auto score = p->Expect(MSG_GAME_SCORE);
            ASSERT_TRUE(score);
            EXPECT_EQ(ScoreBlock::Decode(score->body)->result, (std::array<std::int32_t, 2>{-1, 1}));
        }
        EXPECT_EQ(m_store->GameCount(), 1);
        EXPECT_EQ(m_store->Find(kAlice)->losenum, 1);
    }
};

// Her table would have said so after 61 s; the server gives it 3 s more.
TEST_F(ClockTest, AMoveTimeRunOutEndsTheGameWhenTheClientDoesNot) {
    StartWith(1800);
    Advance(63000);
    EXPECT_FALSE(m_bob->Expect(MSG_GAME_RESULT, kNothingMs));
    Advance(1000);
    ExpectAliceLostOnTime();
}

TEST_F(ClockTest, TheTotalTimeCountsTheMovesClocksLessTheAllowance) {
    StartWith(80);
    Advance(50000);
    Play(*m_alice, Move(32, 28, 0, 1, 0, 50)); // 40 s of her 80 used
    Play(*m_bob, Move(19, 23, 1, 1, 0, 1));
    Sync(*m_carol, kCarol); // the watcher is not silent for the server's 90 s
    Advance(43000);
    EXPECT_FALSE(m_bob->Expect(MSG_GAME_RESULT, kNothingMs));
    Advance(1000);
    ExpectAliceLostOnTime();
}

TEST_F(ClockTest, AMoveThatClaimsTooLittleIsChargedTheServersTime) {
    StartWith(1800);
    Advance(30000);
    const MoveRecord claimed = Move(32, 28, 0, 1, 0, 1);
    Play(*m_alice, claimed); // Play checks that everybody got the move as it was sent
    EXPECT_EQ(m_core->FindTable(kTable)->Game().Moves().back().clock, 30);
    EXPECT_EQ(m_core->FindTable(kTable)->Game().UsedSeconds(0, 10), 20);
    EXPECT_TRUE(m_log.Contains(QStringLiteral("claims 1 s; charged 30 s")));
    // Within the grace the move's own clock stands.
    Advance(4000);
    Play(*m_bob, Move(19, 23, 1, 1, 0, 3));
    EXPECT_EQ(m_core->FindTable(kTable)->Game().Moves().back().clock, 3);
}

// A move that arrives once the server's clock has run out does not count.
TEST_F(ClockTest, AMoveAfterTheTimeIsOutEndsTheGame) {
    StartWith(1800);
    m_clock.SetTicker({}); // no tick: only the move itself finds the time out
    Advance(64000);
    m_alice->SendMove(Move(32, 28, 0, 1, 0, 60));
    ExpectAliceLostOnTime();
    EXPECT_FALSE(m_bob->Has(MSG_MOVE));
}

// A player who gives up is stored as resigning whatever code his 651 carries (the table hears it as he
// sent it); a loss on time his own table declares stands when the server's clock says his time is up.
TEST_F(ClockTest, GivingUpIsStoredAsAResignationUnlessTheServersClockSaysTheTimeIsUp) {
    struct Case {
        std::int64_t thinkingMs;
        std::int16_t senderSeat;
        std::int16_t sentReason;
        std::int16_t storedReason;
    };
    const Case cases[] = {
        {0, 0, reason::kTimeout, reason::kResigned},       // four moves in, "out of time"
        {61000, 0, reason::kTimeout, reason::kTimeout},    // her table's own time-out
        {61000, 1, reason::kTimeout, reason::kResigned},   // his clock was not running
        {0, 0, reason::kNoLegalMove, reason::kResigned},   // any other code
        {61000, 0, reason::kResigned, reason::kResigned},
    };
    for (const Case& c : cases) {
        StartWith(1800);
        Advance(c.thinkingMs);
        const auto winner = static_cast<std::int16_t>(1 - c.senderSeat);
        ScriptedPeer& sender = c.senderSeat == 0 ? *m_alice : *m_bob;
        sender.SendRecord(MSG_GAME_RESULT, ResultRecord{c.senderSeat, kResultKindWin, winner, c.sentReason});
        for (ScriptedPeer* p : Everybody()) {
            const auto result = p->Expect(MSG_GAME_RESULT);
            ASSERT_TRUE(result);
            EXPECT_EQ(*ResultRecord::Decode(result->body),
                      (ResultRecord{c.senderSeat, kResultKindWin, winner, c.sentReason}));
        }
        EXPECT_TRUE(m_log.Contains(
            QStringLiteral("game over after 0 moves: seat %1 wins (reason %2)").arg(winner).arg(c.storedReason)))
            << c.thinkingMs << " " << c.sentReason;
    }
}

// The server's own stall (stopped, or a turn of its loop held) is nobody's time: a gap between two
// readings of the clock longer than the stall limit counts as one tick.
TEST(StallTest, AGapBeyondTheStallLimitIsLeftOutOfTheServersTime) {
    std::int64_t raw = 5000;
    server::QtServerClock clock([&raw] { return raw; });
    struct Step {
        std::int64_t gap;
        std::int64_t now;
        std::int64_t stalled;
    };
    const Step steps[] = {
        {0, 5000, 0},
        {1000, 6000, 0},      // a tick
        {3000, 9000, 0},      // a slow turn, at the limit
        {70000, 10000, 69000}, // stopped for 70 s
        {1000, 11000, 69000},
        {3001, 12000, 71001},
    };
    for (const Step& step : steps) {
        raw += step.gap;
        EXPECT_EQ(clock.NowMs(), step.now) << step.gap;
        EXPECT_EQ(clock.StalledMs(), step.stalled) << step.gap;
    }
}

// The server stopped (SIGSTOP) for longer than a move may take, with a player's move in flight: when it
// runs again nobody has lost on time and the move is charged what it took, not the stop.
TEST_F(ClockTest, AStopOfTheServerLongerThanTheMoveTimeLosesNobodyTheGame) {
    std::int64_t raw = 0;
    server::QtServerClock clock([&raw] { return raw; });
    m_serverClock = &clock;
    struct Done { // however the test ends, the server goes before the clock it was given
        std::function<void()> then;
        ~Done() { then(); }
    } done{[this] {
        m_tcp.reset();
        m_core.reset();
        m_serverClock = &m_clock;
    }};
    StartWith(1800);
    raw += 2000;
    m_core->Tick();
    m_alice->SendMove(Move(32, 28, 0, 1, 0, 2)); // sent as the server stops
    raw += 70000;                                 // 70 s stopped; then the tick and the move
    m_core->Tick();
    ExpectEverywhere(MSG_MOVE, PayloadOf(*m_alice));
    ASSERT_EQ(m_core->FindTable(kTable)->Game().Moves().size(), 1u) << "the game did not go on";
    EXPECT_EQ(m_core->FindTable(kTable)->Game().Moves().back().clock, 2);
    for (int second = 0; second < 5; ++second) {
        raw += 1000;
        m_core->Tick();
    }
    Sync(*m_carol, kCarol);
    for (ScriptedPeer* p : Everybody()) {
        EXPECT_FALSE(p->Has(MSG_GAME_RESULT));
    }
    EXPECT_EQ(m_store->GameCount(), 0);
    EXPECT_TRUE(m_log.Contains(QStringLiteral("the server did not run for 69000 ms")));
}

} // namespace
} // namespace tavlero::test
