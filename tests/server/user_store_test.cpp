#include "server/user_store.h"
#include "tests/server/pg_cluster.h"

#include <QTemporaryDir>
#include <atomic>
#include <fstream>
#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <sqlite3.h>
#include <thread>

namespace tavlero::server {
namespace {

using test::PgCluster;

UserRecord User(std::uint32_t id, std::string name) {
    UserRecord u;
    u.id = id;
    u.username = name;
    u.nickname = name + "!";
    return u;
}

std::unique_ptr<UserStore> Open(const std::string& path = ":memory:") {
    std::string error;
    auto store = UserStore::Open(path, &error);
    EXPECT_TRUE(store) << error;
    return store;
}

enum class Kind { kSqlite, kPostgres };

// Each test on both kinds of database: a fresh SQLite file, or a fresh database of a cluster of its own.
class StoreTest : public ::testing::TestWithParam<Kind> {
protected:
    void SetUp() override {
        if (GetParam() == Kind::kPostgres) {
            if (PgCluster::FindPrograms().isEmpty()) {
                GTEST_SKIP() << PgCluster::NotInstalled();
            }
            m_cluster = std::make_unique<PgCluster>();
            ASSERT_TRUE(m_cluster->Ok()) << m_cluster->Error().toStdString();
            m_address = m_cluster->NewDatabase("users");
            ASSERT_FALSE(m_address.empty()) << m_cluster->Error().toStdString();
        } else {
            ASSERT_TRUE(m_dir.isValid());
            m_address = m_dir.filePath(QStringLiteral("users.sqlite")).toStdString();
        }
    }

    QTemporaryDir m_dir;
    std::unique_ptr<PgCluster> m_cluster;
    std::string m_address;
};

INSTANTIATE_TEST_SUITE_P(Databases, StoreTest, ::testing::Values(Kind::kSqlite, Kind::kPostgres),
                         [](const auto& info) {
                             return info.param == Kind::kSqlite ? "Sqlite" : "Postgres";
                         });

TEST_P(StoreTest, KeepsUsersWithTheirBytesAndFieldsAcrossOpenings) {
    // Names are GBK bytes; one that looks like SQL is only a name.
    UserRecord odd = User(7, "\xC6\xE5\xCA\xD6'); DROP TABLE users;--");
    odd.nickname = std::string("\xBA\xDA", 2);
    odd.sex = 1;
    odd.headpicid = 12;
    odd.level = 3;
    odd.gamescore = -4;
    odd.wealth = 2147483647;
    {
        auto store = Open(m_address);
        std::string error;
        ASSERT_TRUE(store->AddUser(odd, &error)) << error;
        ASSERT_TRUE(store->AddUser(User(3, "a"), &error)) << error;
        ASSERT_TRUE(store->SetAvatar(3, "old.gif", 1, &error)) << error;
        ASSERT_TRUE(store->SetAvatar(3, "knight.gif", 2, &error)) << error; // the second replaces the first
        EXPECT_FALSE(store->SetAvatar(99, "knight.gif", 2, &error));
        EXPECT_NE(error.find("99"), std::string::npos) << error;
    }
    auto store = Open(m_address);
    EXPECT_EQ(store->Find(7), odd);
    EXPECT_FALSE(store->Find(8));
    const auto all = store->List();
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].id, 3u); // in id order
    EXPECT_EQ(all[1].id, 7u);
    const auto avatar = store->FindAvatar(3);
    ASSERT_TRUE(avatar);
    EXPECT_EQ(avatar->file, "knight.gif");
    EXPECT_EQ(avatar->kind, 2);
    EXPECT_FALSE(store->FindAvatar(7));
    EXPECT_FALSE(store->FindAvatar(99));
}

TEST_P(StoreTest, RefusesUsersItCannotKeep) {
    auto store = Open(m_address);
    std::string error;
    ASSERT_TRUE(store->AddUser(User(1, "one"), &error));
    const std::pair<const char*, UserRecord> cases[] = {
        {"exists already", User(1, "again")},
        {"between 1 and", User(0, "zero")},
        {"1 to 33 bytes", User(2, "")},
        {"1 to 33 bytes", User(2, std::string(34, 'x'))},
        {"1 to 33 bytes", User(2, std::string("a\0b", 3))},
    };
    for (const auto& [message, user] : cases) {
        EXPECT_FALSE(store->AddUser(user, &error)) << message;
        EXPECT_NE(error.find(message), std::string::npos) << error;
    }
    EXPECT_EQ(store->List().size(), 1u);
}

TEST_P(StoreTest, AGameAddsToBothTotalsAtOnce) {
    auto store = Open(m_address);
    std::string error;
    ASSERT_TRUE(store->AddUser(User(1, "w"), &error));
    ASSERT_TRUE(store->AddUser(User(2, "b"), &error));
    FinishedGame win{1, {1, 2}, {1, -1}, {FinishedGame::Count::kWin, FinishedGame::Count::kLoss}, 8, 40};
    FinishedGame draw{1, {2, 1}, {0, 0}, {FinishedGame::Count::kDraw, FinishedGame::Count::kDraw}, 0, 60};
    ASSERT_TRUE(store->RecordGame(win, &error)) << error;
    const auto totals = store->RecordGame(draw, &error);
    ASSERT_TRUE(totals) << error;
    EXPECT_EQ((*totals)[0], (UserTotals{-1, 0, 1, 1})); // user 2 sat in seat 0 this time
    EXPECT_EQ((*totals)[1], (UserTotals{1, 1, 0, 1}));
    EXPECT_EQ(store->GameCount(), 2);
}

TEST_P(StoreTest, AGameWithAMissingUserWritesNothing) {
    auto store = Open(m_address);
    std::string error;
    ASSERT_TRUE(store->AddUser(User(1, "w"), &error));
    for (const auto& users : {std::array<std::uint32_t, 2>{1, 99}, std::array<std::uint32_t, 2>{99, 1}}) {
        FinishedGame game{1, users, {1, -1}, {FinishedGame::Count::kWin, FinishedGame::Count::kLoss}, 8, 40};
        EXPECT_FALSE(store->RecordGame(game, &error));
        EXPECT_NE(error.find("99"), std::string::npos);
        EXPECT_EQ(store->Find(1)->gamescore, 0); // the update of user 1 was rolled back
    }
    EXPECT_EQ(store->GameCount(), 0);
    // The store goes on working after the refusals.
    ASSERT_TRUE(store->AddUser(User(2, "b"), &error)) << error;
    FinishedGame game{1, {1, 2}, {1, -1}, {FinishedGame::Count::kWin, FinishedGame::Count::kLoss}, 8, 40};
    EXPECT_TRUE(store->RecordGame(game, &error)) << error;
}

// A write tried again after its outcome was lost (the connection went during the commit) does not count
// its game twice; another game of the same players with the same result does count.
TEST_P(StoreTest, AGameWithAKeyCountsOnceHoweverOftenItIsWritten) {
    auto store = Open(m_address);
    std::string error;
    ASSERT_TRUE(store->AddUser(User(1, "w"), &error));
    ASSERT_TRUE(store->AddUser(User(2, "b"), &error));
    FinishedGame game{1, {1, 2}, {1, -1}, {FinishedGame::Count::kWin, FinishedGame::Count::kLoss}, 8, 40};
    game.key = 0xF234567890ABCDEFull; // beyond the signed range of the column
    const auto first = store->RecordGame(game, &error);
    ASSERT_TRUE(first) << error;
    const auto again = store->RecordGame(game, &error);
    ASSERT_TRUE(again) << error;
    EXPECT_EQ(*again, *first);
    EXPECT_EQ(store->GameCount(), 1);
    EXPECT_EQ(store->Find(1)->winnum, 1);

    game.key = 77;
    ASSERT_TRUE(store->RecordGame(game, &error)) << error;
    game.key = 0; // no key: every write counts
    ASSERT_TRUE(store->RecordGame(game, &error)) << error;
    ASSERT_TRUE(store->RecordGame(game, &error)) << error;
    EXPECT_EQ(store->GameCount(), 4);
    EXPECT_EQ(store->Find(2)->losenum, 4);
}

// Games of the same players finish at the same moment through several stores (as on several server
// processes): every point counts, whichever seat each player sat in.
TEST_P(StoreTest, GamesFinishingAtOnceThroughSeveralStoresAllCount) {
    constexpr int kStores = 4;
    constexpr int kGamesEach = 150;
    {
        auto store = Open(m_address);
        std::string error;
        for (std::uint32_t id = 1; id <= 3; ++id) {
            ASSERT_TRUE(store->AddUser(User(id, std::string("p").append(std::to_string(id))), &error)) << error;
        }
    }
    std::vector<std::unique_ptr<UserStore>> stores;
    for (int i = 0; i < kStores; ++i) {
        stores.push_back(Open(m_address));
        ASSERT_TRUE(stores.back());
    }
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < kStores; ++i) {
        threads.emplace_back([&, i] {
            for (int g = 0; g < kGamesEach; ++g) {
                // Seat order flips from game to game and from store to store.
                const std::uint32_t a = static_cast<std::uint32_t>(1 + (g + i) % 3);
                const std::uint32_t b = static_cast<std::uint32_t>(1 + (g + i + 1 + (g & 1)) % 3);
                FinishedGame game{static_cast<std::int16_t>(i + 1),
                                  {a, b},
                                  {1, -1},
                                  {FinishedGame::Count::kWin, FinishedGame::Count::kLoss},
                                  8,
                                  40};
                std::string error;
                if (!stores[static_cast<std::size_t>(i)]->RecordGame(game, &error)) {
                    ADD_FAILURE() << error;
                    ++failures;
                }
            }
        });
    }
    for (auto& t : threads) {
        t.join();
    }
    ASSERT_EQ(failures, 0);
    auto store = Open(m_address);
    EXPECT_EQ(store->GameCount(), kStores * kGamesEach);
    int score = 0;
    int wins = 0;
    int losses = 0;
    for (const UserRecord& u : store->List()) {
        score += u.gamescore;
        wins += u.winnum;
        losses += u.losenum;
        EXPECT_EQ(u.gamescore, u.winnum - u.losenum) << u.id;
    }
    EXPECT_EQ(score, 0);
    EXPECT_EQ(wins, kStores * kGamesEach);
    EXPECT_EQ(losses, kStores * kGamesEach);
}

// One store shared by several threads serves them one call at a time.
TEST_P(StoreTest, OneStoreTakesCallsFromSeveralThreads) {
    auto store = Open(m_address);
    std::string error;
    ASSERT_TRUE(store->AddUser(User(1, "w"), &error));
    ASSERT_TRUE(store->AddUser(User(2, "b"), &error));
    std::vector<std::thread> threads;
    for (int i = 0; i < 4; ++i) {
        threads.emplace_back([&store] {
            for (int g = 0; g < 50; ++g) {
                FinishedGame game{1, {1, 2}, {0, 0}, {FinishedGame::Count::kDraw, FinishedGame::Count::kDraw},
                                  0, 9};
                std::string e;
                EXPECT_TRUE(store->RecordGame(game, &e)) << e;
                EXPECT_TRUE(store->Find(2));
            }
        });
    }
    for (auto& t : threads) {
        t.join();
    }
    EXPECT_EQ(store->Find(1)->equalnum, 200);
    EXPECT_EQ(store->GameCount(), 200);
}

TEST(UserStore, AFileThatIsNotADatabaseIsRefused) {
    QTemporaryDir dir;
    const std::string path = (dir.path() + QStringLiteral("/junk")).toStdString();
    std::ofstream(path) << "this is not a database, only text that is long enough to be looked at";
    std::string error;
    EXPECT_FALSE(UserStore::Open(path, &error));
    EXPECT_EQ(error, "the file is not a database");
}

// A file of the version before game keys opens, keeps its games and takes keyed games.
TEST(UserStore, AnOlderFileIsBroughtUpToDate) {
    QTemporaryDir dir;
    const std::string path = dir.filePath(QStringLiteral("old.sqlite")).toStdString();
    std::string error;
    FinishedGame game{1, {1, 2}, {1, -1}, {FinishedGame::Count::kWin, FinishedGame::Count::kLoss}, 8, 40};
    {
        auto store = Open(path);
        ASSERT_TRUE(store->AddUser(User(1, "w"), &error));
        ASSERT_TRUE(store->AddUser(User(2, "b"), &error));
        ASSERT_TRUE(store->RecordGame(game, &error)) << error;
    }
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db,
                           "DROP INDEX games_by_key; ALTER TABLE games DROP COLUMN game_key; "
                           "PRAGMA user_version=1",
                           nullptr, nullptr, nullptr),
              SQLITE_OK)
        << sqlite3_errmsg(db);
    sqlite3_close(db);

    auto store = Open(path);
    ASSERT_TRUE(store);
    game.key = 5;
    ASSERT_TRUE(store->RecordGame(game, &error)) << error;
    ASSERT_TRUE(store->RecordGame(game, &error)) << error;
    EXPECT_EQ(store->GameCount(), 2);
    EXPECT_EQ(store->Find(1)->winnum, 2);
}

// A healthy database held by another process is named as locked, not as something else.
TEST(UserStore, ALockedDatabaseSaysSo) {
    QTemporaryDir dir;
    const std::string path = (dir.path() + QStringLiteral("/users.db")).toStdString();
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "CREATE TABLE t(x); BEGIN EXCLUSIVE; INSERT INTO t VALUES (1);", nullptr,
                           nullptr, nullptr),
              SQLITE_OK);
    std::string error;
    EXPECT_FALSE(UserStore::Open(path, &error));
    EXPECT_NE(error.find("locked"), std::string::npos) << error;
    sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(other);
}

// Addresses a PostgreSQL store refuses, each with its reason, and none echoing a password.
TEST(PgUserStore, RefusesAddressesAndDatabasesItCannotUse) {
    if (PgCluster::FindPrograms().isEmpty()) {
        GTEST_SKIP() << PgCluster::NotInstalled();
    }
    PgCluster cluster;
    ASSERT_TRUE(cluster.Ok()) << cluster.Error().toStdString();
    const std::string newer = cluster.NewDatabase("newer");
    ASSERT_FALSE(newer.empty());
    {
        PGconn* c = PQconnectdb(newer.c_str());
        PQclear(PQexec(c, "CREATE TABLE tavlero_schema (version INTEGER NOT NULL); "
                          "INSERT INTO tavlero_schema VALUES (3)"));
        PQfinish(c);
    }
    const std::string port = std::to_string(cluster.Port());
    const std::pair<std::string, const char*> cases[] = {
        {"postgresql://tavlero:s3cr3t@127.0.0.1:" + port + "/users", "must not hold a password"},
        {"postgresql://tavlero@127.0.0.1:" + port + "/users?password=s3cr3t", "must not hold a password"},
        {"postgresql://tavlero@127.0.0.1:" + port + "/users?s3cr3t=1", "not a valid postgresql:// address"},
        {"postgresql://tavlero@127.0.0.1:" + port + "/nosuchdb", "cannot connect to the database"},
        {"postgresql://nobody@127.0.0.1:" + port + "/postgres", "cannot connect to the database"},
        {newer, "made by a newer server"},
    };
    for (const auto& [address, says] : cases) {
        std::string error;
        EXPECT_FALSE(UserStore::Open(address, &error)) << address;
        EXPECT_NE(error.find(says), std::string::npos) << address << ": " << error;
        EXPECT_EQ(error.find("s3cr3t"), std::string::npos) << error;
    }
    ASSERT_TRUE(cluster.Stop());
    std::string error;
    EXPECT_FALSE(UserStore::Open(cluster.Address("postgres"), &error));
    EXPECT_NE(error.find("cannot connect to the database"), std::string::npos) << error;
}

} // namespace
} // namespace tavlero::server
