// A result the database will not take is not lost: the players are told the totals it will have, and it
// is written once the database takes it again.
#include "protocol/game_messages.h"
#include "protocol/game_records.h"
#include "rules/result_reason.h"
#include "tests/server/game_fixture.h"
#include "tests/server/pg_cluster.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace tavlero::test {
namespace {

class KeptResultTest : public GameFixture {
protected:
    void AddPlayers() {
        std::string error;
        for (const std::uint32_t id : {kAlice, kBob, kCarol}) {
            ASSERT_TRUE(AddNumberedUser(*m_store, id, &error)) << error;
        }
    }

    // Another process holds the database while a game ends: the write of its result fails. What the
    // other player hears of the result.
    std::optional<ServerMessage> KeepAResult() {
        const std::string path = m_dir.filePath(QStringLiteral("users.db")).toStdString();
        std::string error;
        m_store = server::UserStore::Open(path, &error);
        EXPECT_TRUE(m_store) << error;
        if (!m_store) {
            return std::nullopt;
        }
        AddPlayers();
        StartServer({});
        ToPlaying();
        EXPECT_EQ(sqlite3_open(path.c_str(), &m_other), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(m_other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
        m_alice->SendRecord(MSG_GAME_RESULT, ResultRecord{0, kResultKindWin, 1, reason::kResigned});
        return m_bob->Expect(MSG_GAME_SCORE, 20000);
    }
    void ReleaseTheDatabase() {
        EXPECT_EQ(sqlite3_exec(m_other, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
    }
    // The server stops, the database free again by then or not; afterwards it is.
    void KeepAResultAndStop(bool freeAtTheStop) {
        ASSERT_TRUE(KeepAResult());
        ASSERT_EQ(m_core->KeptResults(), 1u);
        if (freeAtTheStop) {
            ReleaseTheDatabase();
        }
        m_tcp.reset();
        m_core.reset();
        if (!freeAtTheStop) {
            ReleaseTheDatabase();
        }
    }
    void TearDown() override {
        sqlite3_close(m_other);
        GameFixture::TearDown();
    }

    QTemporaryDir m_dir;
    sqlite3* m_other = nullptr;
};

TEST_F(KeptResultTest, AResultTheDatabaseRefusesIsKeptToldAndStoredLater) {
    const auto score = KeepAResult();
    ASSERT_TRUE(score);
    const auto block = ScoreBlock::Decode(score->body);
    ASSERT_TRUE(block);
    EXPECT_EQ(block->gamescore, (std::array<std::int32_t, 2>{-1, 1}));
    EXPECT_EQ(block->losenum[0], 1);
    EXPECT_EQ(block->winnum[1], 1);
    EXPECT_EQ(m_core->KeptResults(), 1u);
    EXPECT_TRUE(m_log.Contains(QStringLiteral("kept to be stored later")));

    // The database is free again: the next try writes it.
    ReleaseTheDatabase();
    Advance(10000);
    EXPECT_EQ(m_core->KeptResults(), 0u);
    EXPECT_EQ(m_store->GameCount(), 1);
    EXPECT_EQ(m_store->Find(kAlice)->losenum, 1);
    EXPECT_EQ(m_store->Find(kBob)->gamescore, 1);
}

// A server that stops while a result is kept tries once more; a result the database still refuses is
// written to the log in full rather than lost without a word.
TEST_F(KeptResultTest, AtTheStopAKeptResultIsTriedOnceMore) {
    ASSERT_NO_FATAL_FAILURE(KeepAResultAndStop(true));
    EXPECT_EQ(m_store->GameCount(), 1);
    EXPECT_EQ(m_store->Find(kBob)->gamescore, 1);
    EXPECT_FALSE(m_log.Contains(QStringLiteral("a result was not stored")));
}

TEST_F(KeptResultTest, AtTheStopAResultTheDatabaseStillRefusesIsLoggedInFull) {
    ASSERT_NO_FATAL_FAILURE(KeepAResultAndStop(false));
    EXPECT_EQ(m_store->GameCount(), 0);
    EXPECT_TRUE(
        m_log.Contains(QStringLiteral("a result was not stored: table %1, user %2 loss -1, user %3 win +1, "
                                      "reason %4, 0 moves, key ")
                           .arg(kTable)
                           .arg(kAlice)
                           .arg(kBob)
                           .arg(reason::kResigned)))
        << m_log.Lines().join(QLatin1Char('\n')).toStdString();
}

// A shared database that goes away mid-game: the result waits, and the connection is made again when
// the database is back.
TEST_F(KeptResultTest, AResultThePostgresServerMissesIsStoredWhenItIsBack) {
    if (PgCluster::FindPrograms().isEmpty()) {
        GTEST_SKIP() << PgCluster::NotInstalled();
    }
    PgCluster cluster;
    ASSERT_TRUE(cluster.Ok()) << cluster.Error().toStdString();
    const std::string address = cluster.NewDatabase("kept");
    ASSERT_FALSE(address.empty()) << cluster.Error().toStdString();
    std::string error;
    m_store = server::UserStore::Open(address, &error);
    ASSERT_TRUE(m_store) << error;
    AddPlayers();
    StartServer({});
    ToPlaying();

    ASSERT_TRUE(cluster.Stop());
    m_alice->SendRecord(MSG_GAME_RESULT, ResultRecord{0, kResultKindWin, 1, reason::kResigned});
    const auto score = m_bob->Expect(MSG_GAME_SCORE, 20000);
    ASSERT_TRUE(score);
    EXPECT_EQ(ScoreBlock::Decode(score->body)->gamescore, (std::array<std::int32_t, 2>{-1, 1}));
    EXPECT_EQ(m_core->KeptResults(), 1u);
    Advance(10000); // still down: it stays kept
    EXPECT_EQ(m_core->KeptResults(), 1u);

    ASSERT_TRUE(cluster.Start()) << cluster.Error().toStdString();
    Advance(10000);
    EXPECT_EQ(m_core->KeptResults(), 0u);
    EXPECT_EQ(m_store->GameCount(), 1);
    EXPECT_EQ(m_store->Find(kAlice)->losenum, 1);
    EXPECT_EQ(m_store->Find(kBob)->gamescore, 1);
}

} // namespace
} // namespace tavlero::test
