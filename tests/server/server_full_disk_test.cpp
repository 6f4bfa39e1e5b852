// Results told while the disk is full are kept in the journal beside the database (its room reserved
// before): once room comes back every one is stored within two retries, and a server that was killed
// with them kept stores them at its next start, none twice.
#include "protocol/game_messages.h"
#include "protocol/game_records.h"
#include "rules/result_reason.h"
#include "server/result_journal.h"
#include "tests/server/game_fixture.h"

#include <QDir>
#include <algorithm>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/mount.h>

namespace tavlero::test {
namespace {

constexpr int kGames = 30;

class FullDiskTest : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        ASSERT_TRUE(m_dir.isValid());
        // A small disk of its own; only where the machine lets this test mount one.
        if (::mount("tavlero-test", m_dir.path().toLocal8Bit().constData(), "tmpfs", 0, "size=2m") != 0) {
            GTEST_SKIP() << "cannot mount a tmpfs here (not root, or not allowed)";
        }
        m_mounted = true;
        m_path = m_dir.filePath(QStringLiteral("users.db")).toStdString();
        std::string error;
        m_store = server::UserStore::Open(m_path, &error);
        ASSERT_TRUE(m_store) << error;
        for (const std::uint32_t id : {kAlice, kBob, kCarol}) {
            ASSERT_TRUE(AddNumberedUser(*m_store, id, &error)) << error;
        }
        QString why;
        ASSERT_TRUE(m_journal.Open(server::ResultJournal::PathFor(m_path, {}), &why)) << why.toStdString();
        server::ServerOptions options;
        options.journal = &m_journal;
        StartServer(std::move(options));
    }
    void TearDown() override {
        GameFixture::TearDown();
        if (m_mounted) {
            ::umount2(m_dir.path().toLocal8Bit().constData(), MNT_DETACH);
        }
    }
    // Fills what is left of the disk.
    void Fill() {
        QFile filler(m_dir.filePath(QStringLiteral("filler")));
        ASSERT_TRUE(filler.open(QIODevice::WriteOnly));
        const QByteArray block(4096, 'f');
        while (filler.write(block) == block.size() && filler.flush()) {
        }
    }
    // Gives back some of the room: less than storing every kept result takes in the write-ahead log.
    void Free(qint64 bytes) {
        QFile filler(m_dir.filePath(QStringLiteral("filler")));
        ASSERT_TRUE(filler.resize(std::max<qint64>(filler.size() - bytes, 0)));
    }
    // Game after game, each given up by Bob at once; every player is told the scores of each.
    void PlayGames(int games) {
        ToPlaying();
        for (int game = 0; game < games; ++game) {
            m_bob->SendRecord(MSG_GAME_RESULT, ResultRecord{1, kResultKindWin, 0, reason::kResigned});
            for (ScriptedPeer* p : {m_alice.get(), m_bob.get()}) {
                ASSERT_TRUE(p->Expect(MSG_GAME_SCORE)) << "game " << game;
                ASSERT_TRUE(p->Expect(MSG_TABLE_RESET));
            }
            for (ScriptedPeer* p : Everybody()) {
                p->Clear();
            }
            m_alice->SendRecord(MSG_RESET_ACK, ResetAck{0, 1});
            m_bob->SendRecord(MSG_RESET_ACK, ResetAck{1, 1});
            m_alice->SendRecord(MSG_START, StartRequest{0, 1});
            m_bob->SendRecord(MSG_START, StartRequest{1, 1});
            ASSERT_TRUE(m_alice->Expect(MSG_GAME_BEGIN));
            ASSERT_TRUE(m_bob->Expect(MSG_GAME_BEGIN));
        }
    }

    QTemporaryDir m_dir;
    bool m_mounted = false;
    std::string m_path;
    server::ResultJournal m_journal;
};

TEST_F(FullDiskTest, ResultsToldOnAFullDiskAreStoredWithinTwoRetriesOnceThereIsRoom) {
    Fill();
    ASSERT_NO_FATAL_FAILURE(PlayGames(kGames));
    const std::int64_t before = m_store->GameCount();
    EXPECT_LT(before, kGames);
    EXPECT_EQ(m_journal.Outstanding(), static_cast<std::size_t>(kGames - before));
    Free(256 * 1024);
    Advance(10000);
    Advance(10000);
    EXPECT_EQ(m_store->GameCount(), kGames);
    EXPECT_EQ(m_store->Find(kAlice)->winnum, kGames);
    EXPECT_EQ(m_journal.Outstanding(), 0u);
}

// As after kill -9: the kept results are in the journal alone. The next start stores them; the killed
// server's own later try adds none of them again.
TEST_F(FullDiskTest, ANewStartStoresTheResultsAKilledServerKept) {
    Fill();
    ASSERT_NO_FATAL_FAILURE(PlayGames(kGames));
    const std::int64_t before = m_store->GameCount();
    ASSERT_LT(before, kGames);
    Free(1024 * 1024);

    server::ResultJournal journal;
    QString why;
    ASSERT_TRUE(journal.Open(server::ResultJournal::PathFor(m_path, {}), &why)) << why.toStdString();
    std::string error;
    auto store = server::UserStore::Open(m_path, &error);
    ASSERT_TRUE(store) << error;
    server::ManualServerClock clock;
    server::MemoryLog log;
    server::ServerOptions options;
    options.journal = &journal;
    options.replayJournal = true;
    {
        server::ServerCore restarted(*store, clock, log, options);
        EXPECT_EQ(store->GameCount(), kGames);
    }
    Advance(10000); // the old server's retry
    EXPECT_EQ(m_store->GameCount(), kGames);
    EXPECT_EQ(m_store->Find(kAlice)->winnum, kGames);
    EXPECT_EQ(m_store->Find(kBob)->losenum, kGames);
}

} // namespace
} // namespace tavlero::test
