#include "server/user_store.h"

#include <QTemporaryDir>
#include <fstream>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace tavlero::server {
namespace {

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

TEST(UserStore, KeepsUsersWithTheirBytesAndFieldsAcrossOpenings) {
    QTemporaryDir dir;
    const std::string path = (dir.path() + QStringLiteral("/users.sqlite")).toStdString();
    // Names are GBK bytes; one that looks like SQL is only a name.
    UserRecord odd = User(7, "\xC6\xE5\xCA\xD6'); DROP TABLE users;--");
    odd.nickname = std::string("\xBA\xDA", 2);
    odd.sex = 1;
    odd.headpicid = 12;
    odd.level = 3;
    odd.gamescore = -4;
    {
        auto store = Open(path);
        std::string error;
        ASSERT_TRUE(store->AddUser(odd, &error)) << error;
        ASSERT_TRUE(store->AddUser(User(3, "a"), &error)) << error;
    }
    auto store = Open(path);
    EXPECT_EQ(store->Find(7), odd);
    EXPECT_FALSE(store->Find(8));
    const auto all = store->List();
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].id, 3u); // in id order
    EXPECT_EQ(all[1].id, 7u);
}

TEST(UserStore, RefusesUsersItCannotKeep) {
    auto store = Open();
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

TEST(UserStore, AGameAddsToBothTotalsAtOnce) {
    auto store = Open();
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

TEST(UserStore, AGameWithAMissingUserWritesNothing) {
    auto store = Open();
    std::string error;
    ASSERT_TRUE(store->AddUser(User(1, "w"), &error));
    FinishedGame game{1, {1, 99}, {1, -1}, {FinishedGame::Count::kWin, FinishedGame::Count::kLoss}, 8, 40};
    EXPECT_FALSE(store->RecordGame(game, &error));
    EXPECT_NE(error.find("99"), std::string::npos);
    EXPECT_EQ(store->Find(1)->gamescore, 0); // the first update was rolled back
    EXPECT_EQ(store->GameCount(), 0);
}

TEST(UserStore, AFileThatIsNotADatabaseIsRefused) {
    QTemporaryDir dir;
    const std::string path = (dir.path() + QStringLiteral("/junk")).toStdString();
    std::ofstream(path) << "this is not a database, only text that is long enough to be looked at";
    std::string error;
    EXPECT_FALSE(UserStore::Open(path, &error));
    EXPECT_EQ(error, "the file is not a database");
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

} // namespace
} // namespace tavlero::server
