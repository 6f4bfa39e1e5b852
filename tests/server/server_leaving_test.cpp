// Leaving a running game costs it: a player who does not come back within the grace time, or who quits
// after the opening, loses the game, stored and told to whoever remains.
#include "engine/engine.h"
#include "protocol/connection_records.h"
#include "protocol/game_records.h"
#include "tests/server/game_fixture.h"

#include <gtest/gtest.h>

namespace tavlero::test {
namespace {

// Plays real games on the in-process server up to a chosen move count, has Alice leave, and checks
// what follows. PlayTo brings the game to that length and ExpectAliceLost reads the outcome twice,
// from the score message a remaining player gets and from the user store. One test drops her
// connection and lets virtual time run out, the other has her send a quit just above and just
// below the length at which it costs the game.
class LeavingTest : public GameFixture {
protected:
    // Legal moves, taking turns, until the game holds this many.
    void PlayTo(int moves) {
        engine::Engine searcher(GetDimension(0), 1);
        while (m_core->FindTable(kTable)->Game().MoveCount() < moves) {
            const auto& game = m_core->FindTable(kTable)->Game();
            const int side = game.SideToMove();
            const engine::Move chosen = searcher.Think(game.Position(), side, engine::Limits{0, 0, 1}).best;
            ASSERT_NE(chosen.from, 0);
            // Both sides share a move number: counts 0 and 1 give 1, counts 2 and 3 give 2.
            const auto number = static_cast<std::int16_t>(game.MoveCount() / 2 + 1);
            Play(side == 0 ? *m_alice : *m_bob,
                 Move(chosen.from, chosen.to, static_cast<std::int16_t>(side), number, chosen.routeIndex));
        }
    }
    void ExpectAliceLost(ScriptedPeer& remaining) {
        const auto score = remaining.Expect(MSG_GAME_SCORE);
        ASSERT_TRUE(score);
        const auto block = ScoreBlock::Decode(score->body);
        ASSERT_TRUE(block);
        // Index 0 is Alice's side and index 1 Bob's, so she has -1 and he has 1.
        EXPECT_EQ(block->result, (std::array<std::int32_t, 2>{-1, 1}));
        EXPECT_EQ(block->losenum[0], 1);
        EXPECT_EQ(block->winnum[1], 1);
        EXPECT_EQ(m_store->GameCount(), 1);
        EXPECT_EQ(m_store->Find(kAlice)->losenum, 1);
        EXPECT_EQ(m_store->Find(kBob)->winnum, 1);
    }
};

TEST_F(LeavingTest, APlayerWhoDoesNotComeBackLosesTheGame) {
    ToPlaying();
    PlayTo(2);
    m_alice->Abort();
    ASSERT_TRUE(m_bob->Expect(MSG_PERSON_DISCONNECTED));
    // Two steps make 60 s of virtual time; Bob and Carol exchange traffic before each, so neither
    // is silent throughout.
    for (int step = 0; step < 2; ++step) {
        Sync(*m_bob, kBob);
        Sync(*m_carol, kCarol);
        Advance(30000);
    }
    ExpectAliceLost(*m_bob);
    EXPECT_TRUE(m_carol->Expect(MSG_GAME_SCORE));
    const auto quit = m_bob->Expect(MSG_QUIT);
    ASSERT_TRUE(quit);
    EXPECT_EQ(QuitRecord::Decode(quit->body)->userId, kAlice);
    EXPECT_TRUE(m_bob->WaitClosed());
}

TEST_F(LeavingTest, AForcedExitAfterTheOpeningLosesTheGame) {
    struct Case {
        int moves;
        bool scored;
    };
    // Eleven moves is the shortest game scored here, ten the longest that is not.
    for (const Case c : {Case{11, true}, Case{10, false}}) {
        SCOPED_TRACE(c.moves);
        m_alice.reset();
        m_bob.reset();
        m_carol.reset();
        // The second case expects an empty store, but the first has stored a game, so the fixture
        // is rebuilt for each.
        TearDown();
        SetUp();
        ToPlaying();
        PlayTo(c.moves);
        m_alice->SendRecord(MSG_QUIT, QuitRecord{0, 0, c.moves < 11 ? std::int16_t{1} : std::int16_t{0}});
        ASSERT_TRUE(m_bob->Expect(MSG_QUIT));
        if (c.scored) {
            ExpectAliceLost(*m_bob);
        } else {
            EXPECT_FALSE(m_bob->Has(MSG_GAME_SCORE));
            EXPECT_EQ(m_store->GameCount(), 0);
        }
    }
}

} // namespace
} // namespace tavlero::test
