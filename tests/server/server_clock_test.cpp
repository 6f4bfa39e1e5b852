// The server keeps both players' clocks from the moves it relays, on virtual time: it ends a game on time
// when the player's own client does not, and charges its own time for a move that claims too little.
#include "protocol/game_messages.h"
#include "protocol/game_records.h"
#include "protocol/move_wire_record.h"
#include "rules/result_reason.h"
#include "tests/server/game_fixture.h"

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
        StartServer(std::move(options));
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

} // namespace
} // namespace tavlero::test
