// The server killed with SIGKILL in the middle of its games, again and again, and started on the same
// database each time: every game a player was told the result of is in the database, the database is
// whole, and the players' totals are the sums of their stored games.
#include "server/user_store.h"
#include "tests/server/pg_cluster.h"
#include "tests/server/server_fixture.h"
#include "tests/support/qt_app.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest/QTest>
#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <map>
#include <sqlite3.h>

namespace tavlero::test {
namespace {

// Each table has two bots, so users 1 to 20 take part.
constexpr int kTables = 10;
constexpr int kRounds = 5;
constexpr int kGamesPerRound = 10; // scored games the bots see before the server is killed
constexpr int kWaitMs = 60000;

// A user's totals: score, won, lost, drawn.
using Totals = std::array<int, 4>;

// Both arrays are indexed by seat. Points above zero count as a win, below zero as a loss, and
// zero as a draw.
struct StoredGame {
    std::array<std::uint32_t, 2> user{};
    std::array<int, 2> points{};
};

enum class Kind { kSqlite, kPostgres };

// Runs the same test on an SQLite file and on a Postgres cluster. Only the game server is killed;
// the cluster, the directory and the users added in SetUp() last through all rounds, so each round
// continues from the totals the one before left behind.
class KillRestartTest : public ::testing::TestWithParam<Kind> {
protected:
    void SetUp() override {
        EnsureQtApp();
        ASSERT_TRUE(m_dir.isValid());
        if (GetParam() == Kind::kPostgres) {
            // A machine without the Postgres programs skips this variant instead of failing it.
            if (PgCluster::FindPrograms().isEmpty()) {
                GTEST_SKIP() << PgCluster::NotInstalled();
            }
            m_cluster = std::make_unique<PgCluster>();
            ASSERT_TRUE(m_cluster->Ok()) << m_cluster->Error().toStdString();
            m_address = m_cluster->NewDatabase("killed");
            ASSERT_FALSE(m_address.empty()) << m_cluster->Error().toStdString();
        } else {
            m_address = m_dir.filePath(QStringLiteral("users.sqlite")).toStdString();
        }
        const QString protocol = WriteTestProtocol(m_dir.path());
        ASSERT_FALSE(protocol.isEmpty());
        // The server and the bots both get this environment, so they read the same protocol file.
        m_env = QProcessEnvironment::systemEnvironment();
        m_env.insert(QStringLiteral("TAVLERO_PROTOCOL"), protocol);
        m_env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("tavlero.*.info=false"));

        std::string error;
        auto store = server::UserStore::Open(m_address, &error);
        ASSERT_TRUE(store) << error;
        // Ids start at 1 and match the user numbers the bots are given. The store is a local
        // variable, released before the first server opens the same database.
        for (std::uint32_t id = 1; id <= 2 * kTables; ++id) {
            server::UserRecord user;
            user.id = id;
            user.username = std::string("p").append(std::to_string(id));
            user.nickname = user.username;
            ASSERT_TRUE(store->AddUser(user, &error)) << error;
        }
    }

    // One round: the server and 20 bots until the bots have seen enough results, then SIGKILL. The
    // totals each bot was told for its own user are added to `seen`; answers whether a game was cut off.
    bool Round(int round, std::map<std::uint32_t, std::vector<Totals>>& seen) {
        QProcess server;
        server.setProcessEnvironment(m_env);
        // Errors go straight to the test's own output, which leaves standard output for the line
        // with the address.
        server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // Port 0 lets the system pick a free port, so the bots must learn the real one from the
        // server's first line.
        server.start(QStringLiteral(TAVLERO_SERVER_EXE),
                     {QStringLiteral("--db"), QString::fromStdString(m_address), QStringLiteral("--listen"),
                      QStringLiteral("127.0.0.1:0")});
        if (!server.waitForReadyRead(kWaitMs)) {
            ADD_FAILURE() << "the server did not start in round " << round;
            return false;
        }
        const QString line = QString::fromUtf8(server.readLine()).trimmed();
        const QString address = line.section(QLatin1Char(' '), -1);
        EXPECT_TRUE(line.startsWith(QLatin1String("listening on 127.0.0.1:"))) << line.toStdString();

        std::vector<std::unique_ptr<QProcess>> bots;
        std::vector<QByteArray> outputs(2 * kTables);
        int scored = 0;
        for (int i = 0; i < 2 * kTables; ++i) {
            auto bot = std::make_unique<QProcess>();
            bot->setProcessEnvironment(m_env);
            // This runs inside the event loop of the waits below, on the same thread, so the
            // counter and the outputs need no lock. Only the seat 0 line is counted, so that a
            // result counts once for each bot that prints it.
            QObject::connect(bot.get(), &QProcess::readyReadStandardOutput, [&, i, p = bot.get()] {
                const QByteArray more = p->readAllStandardOutput();
                scored += static_cast<int>(more.count("totals: seat 0"));
                outputs[static_cast<std::size_t>(i)] += more;
            });
            // Neighbouring bots share a table: i = 5 is user 6 at table 3 in seat 1. The seed
            // differs for each bot and round, such as 205 for that bot in round 2, so the rounds
            // do not simply repeat the same games.
            bot->start(QStringLiteral(TAVLERO_BOT_EXE),
                       {QStringLiteral("--server"), address, QStringLiteral("--user"), QString::number(i + 1),
                        QStringLiteral("--table"), QString::number(i / 2 + 1), QStringLiteral("--seat"),
                        QString::number(i % 2), QStringLiteral("--games"), QStringLiteral("0"),
                        QStringLiteral("--seed"), QString::number(round * 100 + i), QStringLiteral("--depth"),
                        QStringLiteral("1"), QStringLiteral("--print-moves")});
            bots.push_back(std::move(bot));
        }
        // Both bots of a table print each result: twice the games.
        const bool enough = QTest::qWaitFor([&] { return scored >= 2 * kGamesPerRound; }, kWaitMs);
        EXPECT_TRUE(enough) << "round " << round << ": only " << scored / 2 << " games in time";
        server.kill();
        server.waitForFinished(kWaitMs);
        // A crash exit shows that the kill ended the server; one that had already stopped normally
        // would make the round meaningless.
        EXPECT_EQ(server.exitStatus(), QProcess::CrashExit);

        bool cutOff = false;
        // Matches lines such as "totals: seat 0 (user 3): +12 this game, score 40, won 2, lost 1,
        // drawn 0". The points of the game must carry a sign, while the score has one only when
        // negative.
        const QRegularExpression totalsLine(QStringLiteral(
            "^totals: seat \\d \\(user (\\d+)\\): [-+]\\d+ this game, score (-?\\d+), won (\\d+), "
            "lost (\\d+), drawn (\\d+)$"));
        const QRegularExpression moveLine(QStringLiteral("^ *\\d+\\. "));
        for (std::size_t i = 0; i < bots.size(); ++i) {
            // With the server gone the bots should end by themselves; one that hangs is killed, so
            // that its output can still be read.
            if (!bots[i]->waitForFinished(kWaitMs)) {
                bots[i]->kill();
                bots[i]->waitForFinished(kWaitMs);
            }
            // Picks up what the handler has not read yet; without it the last results before the
            // kill could be missing.
            outputs[i] += bots[i]->readAllStandardOutput();
            const auto user = static_cast<std::uint32_t>(i + 1);
            // Set by a move line and cleared by a totals line. If it is still set at the end of
            // the output, the kill came while this bot's game was under way.
            bool movesSinceResult = false;
            for (const QByteArray& raw : outputs[i].split('\n')) {
                const QString text = QString::fromUtf8(raw);
                if (const auto m = totalsLine.match(text); m.hasMatch()) {
                    movesSinceResult = false;
                    // Keeps only the line about the bot's own user, so a result enters each
                    // player's list once and not twice.
                    if (m.captured(1).toUInt() == user) {
                        seen[user].push_back(Totals{m.captured(2).toInt(), m.captured(3).toInt(),
                                                    m.captured(4).toInt(), m.captured(5).toInt()});
                    }
                } else if (moveLine.match(text).hasMatch()) {
                    movesSinceResult = true;
                }
            }
            cutOff = cutOff || movesSinceResult;
        }
        return cutOff;
    }

    // Returns the games in the order of their ids, which the running totals depend on. The result
    // of the database's own check goes to `integrity`, as "ok" for either kind of database.
    std::vector<StoredGame> StoredGames(std::string* integrity) {
        std::vector<StoredGame> games;
        const char* query = "SELECT user0, user1, points0, points1 FROM games ORDER BY id";
        if (GetParam() == Kind::kSqlite) {
            sqlite3* db = nullptr;
            // Opened for reading only, so the check itself cannot change what the killed server
            // left.
            EXPECT_EQ(sqlite3_open_v2(m_address.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
            sqlite3_stmt* s = nullptr;
            // SQLite answers with the single row "ok" for a sound file and with one row for each
            // problem otherwise. Joining the rows makes any problem differ from "ok".
            sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &s, nullptr);
            while (sqlite3_step(s) == SQLITE_ROW) {
                *integrity += reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
            }
            sqlite3_finalize(s);
            sqlite3_prepare_v2(db, query, -1, &s, nullptr);
            while (sqlite3_step(s) == SQLITE_ROW) {
                games.push_back({{static_cast<std::uint32_t>(sqlite3_column_int64(s, 0)),
                                  static_cast<std::uint32_t>(sqlite3_column_int64(s, 1))},
                                 {sqlite3_column_int(s, 2), sqlite3_column_int(s, 3)}});
            }
            sqlite3_finalize(s);
            sqlite3_close(db);
            return games;
        }
        // The cluster's own checker reads every table and index of the database.
        QString report;
        // The option --heapallindexed also checks that the rows of a table are present in its
        // indexes, and --install-missing adds the extension the checker needs.
        const int code = m_cluster->RunProgram(
            QStringLiteral("pg_amcheck"),
            {QStringLiteral("--install-missing"), QStringLiteral("--heapallindexed"), QStringLiteral("-h"),
             QStringLiteral("127.0.0.1"), QStringLiteral("-p"), QString::number(m_cluster->Port()),
             QStringLiteral("-U"), QStringLiteral("tavlero"), QStringLiteral("killed")},
            &report);
        *integrity = code == 0 ? "ok" : report.toStdString();
        PGconn* c = PQconnectdb(m_address.c_str());
        PGresult* r = PQexec(c, query);
        for (int row = 0; row < PQntuples(r); ++row) {
            games.push_back({{static_cast<std::uint32_t>(std::stoul(PQgetvalue(r, row, 0))),
                              static_cast<std::uint32_t>(std::stoul(PQgetvalue(r, row, 1)))},
                             {std::stoi(PQgetvalue(r, row, 2)), std::stoi(PQgetvalue(r, row, 3))}});
        }
        PQclear(r);
        PQfinish(c);
        return games;
    }

    QTemporaryDir m_dir;
    std::unique_ptr<PgCluster> m_cluster;
    std::string m_address;
    QProcessEnvironment m_env;
};

// The names replace the parameter's index, so a failure shows which database it belongs to.
INSTANTIATE_TEST_SUITE_P(Databases, KillRestartTest, ::testing::Values(Kind::kSqlite, Kind::kPostgres),
                         [](const auto& info) {
                             return info.param == Kind::kSqlite ? "Sqlite" : "Postgres";
                         });

// Compares three accounts of the same games: the totals the bots were told, the rows of the games
// table, and the totals in the user records. The first must be contained in the second, and the
// third must equal its sum.
TEST_P(KillRestartTest, EveryResultThePlayersSawSurvivesTheKills) {
    std::map<std::uint32_t, std::vector<Totals>> seen;
    int cutOffRounds = 0;
    for (int round = 1; round <= kRounds; ++round) {
        cutOffRounds += Round(round, seen) ? 1 : 0;
        // A failed round ends the test, since its results would say nothing reliable about the
        // database.
        if (HasFailure()) {
            return;
        }
    }
    EXPECT_GT(cutOffRounds, 0) << "no kill fell in the middle of a game";

    std::string integrity;
    const std::vector<StoredGame> games = StoredGames(&integrity);
    EXPECT_EQ(integrity, "ok");

    // Each user's totals after each of his stored games, in the order they were stored.
    std::map<std::uint32_t, std::vector<Totals>> running;
    std::map<std::uint32_t, Totals> sum;
    for (const StoredGame& g : games) {
        for (std::size_t seat = 0; seat < 2; ++seat) {
            // A user's first game creates his entry with four zeros, matching a new account.
            Totals& t = sum[g.user[seat]];
            const int p = g.points[seat];
            t[0] += p;
            // Picks the counter from the sign: p = 12 raises won at index 1, p = -12 lost at index
            // 2, and p = 0 drawn at index 3.
            t[p > 0 ? 1 : p < 0 ? 2 : 3] += 1;
            running[g.user[seat]].push_back(t);
        }
    }
    std::string error;
    auto store = server::UserStore::Open(m_address, &error);
    ASSERT_TRUE(store) << error;
    std::size_t seenGames = 0;
    for (std::uint32_t user = 1; user <= 2 * kTables; ++user) {
        const auto record = store->Find(user);
        ASSERT_TRUE(record);
        // A user without stored games gets four zeros from the map and must have them in his
        // record too.
        EXPECT_EQ((Totals{record->gamescore, record->winnum, record->losenum, record->equalnum}), sum[user])
            << "the totals of user " << user << " are not the sum of his games";
        // What he was told, in order, is found among his stored totals, in order: no told game is missing.
        const std::vector<Totals>& told = seen[user];
        const std::vector<Totals>& stored = running[user];
        std::size_t at = 0;
        for (const Totals& t : told) {
            // Skips stored totals the player never heard of, because a kill may fall after a game
            // is stored and before he is told. With stored A, B, C, having been told A, C passes,
            // but C, A does not.
            while (at < stored.size() && stored[at] != t) {
                ++at;
            }
            ASSERT_LT(at, stored.size()) << "user " << user << " was told totals " << t[0] << "/" << t[1]
                                         << "/" << t[2] << "/" << t[3] << " that no stored game gives";
            // Steps past the match, so that one stored game cannot vouch for two told results.
            ++at;
        }
        seenGames += told.size();
    }
    // Five rounds of ten games, each told to two players, make at least 100 results. This keeps
    // the loop above from passing on empty lists.
    EXPECT_GE(seenGames, static_cast<std::size_t>(2 * kRounds * kGamesPerRound));
    // Each stored game accounts for two told results at most, one for each seat.
    EXPECT_GE(2 * games.size(), seenGames);
}

} // namespace
} // namespace tavlero::test
