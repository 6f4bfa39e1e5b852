// The programs as a user runs them: tavlero-server's commands, the server on a free port, and the demo.
#include "server/user_store.h"
#include "tests/server/scripted_peer.h"
#include "tests/server/server_fixture.h"
#include "tests/support/qt_app.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QtTest/QTest>
#include <gtest/gtest.h>
#include <memory>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

namespace tavlero::test {
namespace {

// An upper bound for waiting on a started program, not a delay: the waits return as soon as what
// they wait for has happened.
constexpr int kProcessWaitMs = 30000;

struct Outcome {
    // Stays -1 when the program did not finish in time, which matches none of the exit codes the
    // tests expect.
    int code = -1;
    QString out;
    QString err;
};

// Gives each test its own temporary directory with a user database and a protocol file, so users
// added in one test are not seen by another. The directory is removed together with the fixture.
class CliTest : public ::testing::Test {
protected:
    void SetUp() override {
        EnsureQtApp();
        ASSERT_TRUE(m_dir.isValid());
        // Fixes only the path; the database itself is left to the program that is run with it.
        m_db = m_dir.path() + QStringLiteral("/users.sqlite");
        // The shared values of the tests, handed to the programs the way a user would.
        m_protocol = m_dir.path() + QStringLiteral("/protocol.ini");
        QFile file(m_protocol);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The file object is local to SetUp, so its destructor has flushed and closed the file
        // before a test body starts a program that reads it.
        file.write("[protocol]\ndigest_text=TEST\ntrailer_constant=424242\nclient_sequence=100\ncomm_"
                   "sequence=200\n");
    }

public:
    // Public because ServerLogOfASession, a free function outside the fixture, asks for it.
    const QString& Database() const { return m_db; }
    // Starts from the environment of the test run and adds one variable, so the programs keep PATH
    // and whatever else they need from it.
    QProcessEnvironment Environment() const {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("TAVLERO_PROTOCOL"), m_protocol);
        return env;
    }

protected:
    // Runs one command to its end. The --db option is put in front of the arguments, so each call
    // works on this fixture's database and later calls see what earlier ones stored.
    Outcome Server(const QStringList& arguments) const {
        QProcess process;
        process.setProcessEnvironment(Environment());
        process.start(QStringLiteral(TAVLERO_SERVER_EXE),
                      QStringList{QStringLiteral("--db"), m_db} + arguments);
        Outcome run;
        if (process.waitForFinished(kProcessWaitMs)) {
            run.code = process.exitCode();
        }
        run.out = QString::fromUtf8(process.readAllStandardOutput());
        run.err = QString::fromUtf8(process.readAllStandardError());
        return run;
    }

    QTemporaryDir m_dir;
    QString m_db;
    QString m_protocol;
};

TEST_F(CliTest, UsersAreAddedFromUtf8AndKeptInGbk) {
    EXPECT_EQ(Server({QStringLiteral("add-user"), QStringLiteral("1001"), QStringLiteral("白方"),
                      QStringLiteral("棋手")})
                  .code,
              0);
    EXPECT_EQ(
        Server({QStringLiteral("add-user"), QStringLiteral("7"), QStringLiteral("x"), QStringLiteral("y")})
            .code,
        0);
    const Outcome list = Server({QStringLiteral("list-users")});
    EXPECT_EQ(list.code, 0);
    // User 7 was added after 1001 but comes first, so the list goes by number and not by order of
    // adding. The names are UTF-8 again here.
    EXPECT_EQ(list.out, QStringLiteral("7 x y 0 0 0 0\n1001 白方 棋手 0 0 0 0\n"));

    EXPECT_EQ(Server({QStringLiteral("add-user"), QStringLiteral("8"), QStringLiteral("e"), QStringLiteral("f"),
                      QStringLiteral("--avatar"), QStringLiteral("knight.gif"), QStringLiteral("--avatar-kind"),
                      QStringLiteral("2")})
                  .code,
              0);

    std::string error;
    // Opens the database directly, because list-users converts the names on output and so cannot
    // show which bytes were stored.
    auto store = server::UserStore::Open(m_db.toStdString(), &error);
    ASSERT_TRUE(store) << error;
    EXPECT_EQ(store->FindAvatar(8)->file, "knight.gif");
    EXPECT_EQ(store->FindAvatar(8)->kind, 2);
    EXPECT_EQ(store->Find(1001)->username, "\xB0\xD7\xB7\xBD");
    EXPECT_EQ(store->Find(1001)->nickname, "\xC6\xE5\xCA\xD6");
    // No --head was given for this user, which leaves the picture at 0.
    EXPECT_EQ(store->Find(1001)->headpicid, 0);
}

TEST_F(CliTest, AUserGetsTheHeadPictureAndSexHeIsGiven) {
    EXPECT_EQ(Server({QStringLiteral("add-user"), QStringLiteral("8"), QStringLiteral("h"), QStringLiteral("H"),
                      QStringLiteral("--head"), QStringLiteral("17"), QStringLiteral("--sex"), QStringLiteral("1")})
                  .code,
              0);
    struct Bad {
        const char* option;
        const char* value;
        const char* complaint;
    };
    // 32768 is one more than a signed 16-bit number can hold. " 3" and "01" would pass a lenient
    // number parser, but the options take a number in its plain form only.
    for (const Bad& bad : {Bad{"--head", "-1", "head picture"}, Bad{"--head", "x", "head picture"},
                           Bad{"--head", "32768", "head picture"}, Bad{"--head", " 3", "head picture"},
                           Bad{"--sex", "2", "sex"}, Bad{"--sex", "-1", "sex"}, Bad{"--sex", "01", "sex"}}) {
        // The same user number serves for each bad value. Had one of them been accepted, the next
        // run would find user 9 present and end with 1 instead of 2.
        const Outcome run =
            Server({QStringLiteral("add-user"), QStringLiteral("9"), QStringLiteral("i"), QStringLiteral("I"),
                    QString::fromLatin1(bad.option), QString::fromLatin1(bad.value)});
        EXPECT_EQ(run.code, 2) << bad.option << " " << bad.value;
        EXPECT_TRUE(run.err.contains(QLatin1String(bad.complaint))) << run.err.toStdString();
    }
    // Without the option a user is 0, as every user added before it was.
    EXPECT_EQ(Server({QStringLiteral("add-user"), QStringLiteral("10"), QStringLiteral("j"), QStringLiteral("J")})
                  .code,
              0);
    std::string error;
    auto store = server::UserStore::Open(m_db.toStdString(), &error);
    ASSERT_TRUE(store) << error;
    EXPECT_EQ(store->Find(8)->headpicid, 17);
    EXPECT_EQ(store->Find(8)->sex, 1);
    EXPECT_EQ(store->Find(10)->sex, 0);
    // A bad option must stop the command before anything is stored, not after the user has been
    // added.
    EXPECT_FALSE(store->Find(9).has_value());
}

TEST_F(CliTest, BadCommandsAreRefusedWithAReason) {
    // This user is there for the duplicate below, and for the last check, where he must be the
    // only one listed.
    ASSERT_EQ(
        Server({QStringLiteral("add-user"), QStringLiteral("5"), QStringLiteral("a"), QStringLiteral("b")})
            .code,
        0);
    struct Case {
        QStringList arguments;
        int code;
        const char* says;
    };
    // Code 1 is for a well-formed command that the stored data does not allow, here a number
    // already taken; code 2 is for a command line that is wrong in itself. 4294967296 is 2^32, one
    // more than an unsigned 32-bit number holds, and the emoji has no GBK code.
    const Case cases[] = {
        {{QStringLiteral("add-user"), QStringLiteral("5"), QStringLiteral("c"), QStringLiteral("d")},
         1,
         "exists already"},
        {{QStringLiteral("add-user"), QStringLiteral("0"), QStringLiteral("c"), QStringLiteral("d")},
         2,
         "from 1 to"},
        {{QStringLiteral("add-user"), QStringLiteral("4294967296"), QStringLiteral("c"), QStringLiteral("d")},
         2,
         "from 1 to"},
        {{QStringLiteral("add-user"), QStringLiteral("6"), QStringLiteral("😀"), QStringLiteral("d")},
         2,
         "GBK"},
        {{QStringLiteral("add-user"), QStringLiteral("6"), QStringLiteral("c")}, 2, "usage"},
        {{QStringLiteral("add-user"), QStringLiteral("6"), QStringLiteral("c"), QStringLiteral("d"),
          QStringLiteral("--avatar"), QStringLiteral("../x")},
         2,
         "avatar"},
        {{QStringLiteral("add-user"), QStringLiteral("6"), QStringLiteral("c"), QStringLiteral("d"),
          QStringLiteral("--avatar"), QStringLiteral("x.gif"), QStringLiteral("--avatar-kind"), QStringLiteral("q")},
         2,
         "avatar kind"},
        {{QStringLiteral("remove-user"), QStringLiteral("5")}, 2, "unknown command"},
        {{QStringLiteral("--listen"), QStringLiteral("nowhere")}, 2, "ADDR:PORT"},
    };
    for (const Case& c : cases) {
        const Outcome run = Server(c.arguments);
        EXPECT_EQ(run.code, c.code) << c.arguments.join(' ').toStdString();
        EXPECT_TRUE(run.err.contains(QLatin1String(c.says))) << run.err.toStdString();
    }
    // Shows that the refused commands left no user 6 behind and did not change the names of user
    // 5.
    EXPECT_EQ(Server({QStringLiteral("list-users")}).out, QStringLiteral("5 a b 0 0 0 0\n"));
}

// Runs the server with these logging rules (none: its defaults), lets a player log in, chat and send a
// move the server refuses, and answers what it wrote to its standard error.
QString ServerLogOfASession(const CliTest& test, const QProcessEnvironment& env) {
    // The checks in this function are EXPECT ones because it returns a value, and gtest's ASSERT
    // macros need a function returning void.
    QProcess server;
    server.setProcessEnvironment(env);
    // With port 0 the system picks a free port, so runs side by side do not collide. The real
    // number is known only from the line the server prints.
    server.start(
        QStringLiteral(TAVLERO_SERVER_EXE),
        {QStringLiteral("--db"), test.Database(), QStringLiteral("--listen"), QStringLiteral("127.0.0.1:0")});
    // Waits on standard output, the default read channel, so log lines on standard error do not
    // end the wait too early.
    EXPECT_TRUE(server.waitForReadyRead(kProcessWaitMs));
    const QString line = QString::fromUtf8(server.readLine()).trimmed();
    EXPECT_TRUE(line.startsWith(QLatin1String("listening on 127.0.0.1:"))) << line.toStdString();
    const quint16 port = static_cast<quint16>(line.section(QLatin1Char(':'), -1).toUInt());
    EXPECT_NE(port, 0);

    ScriptedPeer peer(TestProtocol());
    EXPECT_TRUE(peer.Connect(port));
    peer.Login(kAlice, kTable, 0);
    EXPECT_TRUE(peer.Expect(MSG_SEQUENCE_HANDSHAKE));
    peer.SendChat(kAlice, "words nobody else may read");
    EXPECT_TRUE(peer.Expect(MSG_CHAT));
    // The body has a length that does not fit a move record. The server has to refuse it and still
    // keep the connection, or the chat line below would not come back.
    peer.Send(MSG_MOVE, std::vector<std::uint8_t>(21, 0));
    peer.SendChat(kAlice, "after the move"); // once it is back, the move has been handled
    EXPECT_TRUE(peer.Expect(MSG_CHAT));

    server.terminate();
    EXPECT_TRUE(server.waitForFinished(kProcessWaitMs));
    // On Unix terminate() sends SIGTERM. A process that merely died of it would count as crashed,
    // so this asks for a server that handles the signal and ends with 0.
    EXPECT_EQ(server.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(server.exitCode(), 0);
    return QString::fromUtf8(server.readAllStandardError());
}

TEST_F(CliTest, TheServerLogsEveryRefusalOnceAndKeepsSecretsOutOfItsLog) {
    ASSERT_EQ(
        Server({QStringLiteral("add-user"), QStringLiteral("1001"), QStringLiteral("a"), QStringLiteral("b")})
            .code,
        0);
    const QString log = ServerLogOfASession(*this, Environment());
    EXPECT_TRUE(log.contains(QStringLiteral("user 1001 logged in at table 1"))) << log.toStdString();
    // Counted rather than searched for, so that a refusal logged at two places would fail.
    EXPECT_EQ(
        log.count(QStringLiteral("refused MSG_MOVE from user 1001: body size does not match its record")), 1)
        << log.toStdString();
    // The start of the chat line, then the trailer constant and the digest text from the protocol
    // file written in SetUp.
    for (const char* secret : {"words nobody", "424242", "TEST"}) {
        EXPECT_FALSE(log.contains(QLatin1String(secret))) << secret;
    }

    // The same session with the server's category switched off.
    QProcessEnvironment quiet = Environment();
    quiet.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("tavlero.server.info=false"));
    const QString none = ServerLogOfASession(*this, quiet);
    // An empty log would pass these two checks even if nothing had happened; the checks inside the
    // session are what prove that the login and the refusal's follow-up took place.
    EXPECT_FALSE(none.contains(QStringLiteral("refused"))) << none.toStdString();
    EXPECT_FALSE(none.contains(QStringLiteral("logged in"))) << none.toStdString();
}

// User and system CPU time the process has used, in seconds; negative when it cannot be read.
double CpuSeconds(qint64 pid) {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly)) {
        return -1;
    }
    // The fields after the name in parentheses; utime and stime are the 12th and 13th of them.
    const QByteArray line = stat.readAll();
    // The name may itself contain spaces and parentheses, so the split starts after the last ")"
    // and skips the space behind it. For "12 (a b) S 1" the first field is "S", not part of the
    // name.
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 13) {
        return -1;
    }
    // Both values are clock ticks: at 100 ticks a second, 25 of user time and 5 of system time
    // make 0.3 seconds.
    return static_cast<double>(fields[11].toLongLong() + fields[12].toLongLong()) /
           static_cast<double>(sysconf(_SC_CLK_TCK));
}

TEST_F(CliTest, AtTheFileDescriptorLimitTheServerSaysSoRestsAndServesAgainOnceSomeAreFree) {
    ASSERT_EQ(
        Server({QStringLiteral("add-user"), QStringLiteral("1001"), QStringLiteral("a"), QStringLiteral("b")})
            .code,
        0);
    QProcess server;
    server.setProcessEnvironment(Environment());
    // Room for what the server opens itself (its two threads of tables each have the database open)
    // and a few connections.
    server.setChildProcessModifier([] {
        // Runs in the child process before the server program starts, so the limit binds the
        // server and not this test, which needs 40 sockets of its own. Soft and hard limit are
        // equal, so an ordinary process cannot raise it again.
        const rlimit limit{32, 32};
        setrlimit(RLIMIT_NOFILE, &limit);
    });
    server.start(
        QStringLiteral(TAVLERO_SERVER_EXE),
        {QStringLiteral("--db"), Database(), QStringLiteral("--listen"), QStringLiteral("127.0.0.1:0"),
         QStringLiteral("--threads"), QStringLiteral("2")});
    ASSERT_TRUE(server.waitForReadyRead(kProcessWaitMs));
    const QString line = QString::fromUtf8(server.readLine()).trimmed();
    ASSERT_TRUE(line.startsWith(QLatin1String("listening on 127.0.0.1:"))) << line.toStdString();
    const quint16 port = static_cast<quint16>(line.section(QLatin1Char(':'), -1).toUInt());
    QString log;
    // Reading empties the process's buffer, so the text is collected in `log`; otherwise a line
    // that arrived during one call would be lost to the next.
    const auto logSays = [&](const QString& text) {
        log += QString::fromUtf8(server.readAllStandardError());
        return log.contains(text);
    };

    // More connections than the server has descriptors left; they stay open and silent.
    std::vector<std::unique_ptr<QTcpSocket>> crowd;
    // 40 is more than the whole limit of 32, so the server runs out however few descriptors it
    // uses itself. The connecting goes on in the event loop that the wait below runs.
    for (int i = 0; i < 40; ++i) {
        crowd.push_back(std::make_unique<QTcpSocket>());
        crowd.back()->connectToHost(QHostAddress::LocalHost, port);
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return logSays(QStringLiteral("cannot accept a connection")); },
                                kProcessWaitMs))
        << log.toStdString();

    // While the refused connections wait, the server rests: over two seconds it uses a small part of
    // one second of CPU, where a server that kept trying would use all of it.
    const double before = CpuSeconds(server.processId());
    QTest::qWait(2000);
    const double used = CpuSeconds(server.processId()) - before;
    // CpuSeconds gives -1 when it cannot read the figures. Two failed readings would differ by 0
    // and pass the check below, so the first one must be a real value.
    ASSERT_GE(before, 0);
    EXPECT_LT(used, 0.3) << "the server spun at its descriptor limit";

    // The crowd leaves; the next user is served.
    crowd.clear();
    ScriptedPeer peer(TestProtocol());
    ASSERT_TRUE(peer.Connect(port));
    peer.Login(kAlice, kTable, 0);
    // Waits longer than usual, as the server first has to notice that the crowd has gone and then
    // begin to accept again.
    EXPECT_TRUE(peer.Expect(MSG_SEQUENCE_HANDSHAKE, kProcessWaitMs)) << log.toStdString();
    server.terminate();
    EXPECT_TRUE(server.waitForFinished(kProcessWaitMs));
    // Also reads what the server wrote up to its end, since the process object keeps that output
    // after the exit.
    EXPECT_TRUE(logSays(QStringLiteral("user 1001 logged in"))) << log.toStdString();
}

// Tables 1 and 2 live on different threads of a server with two: both are served, and a user's newer
// login at the other table still ends his older connection.
TEST_F(CliTest, WithTablesOnTwoThreadsBothServeAndTheNewerLoginWinsAcrossThem) {
    for (const char* user : {"1001", "1002"}) {
        ASSERT_EQ(Server({QStringLiteral("add-user"), QLatin1String(user), QStringLiteral("a"), QStringLiteral("b")})
                      .code,
                  0);
    }
    QProcess server;
    server.setProcessEnvironment(Environment());
    server.start(
        QStringLiteral(TAVLERO_SERVER_EXE),
        {QStringLiteral("--db"), Database(), QStringLiteral("--listen"), QStringLiteral("127.0.0.1:0"),
         QStringLiteral("--threads"), QStringLiteral("2")});
    ASSERT_TRUE(server.waitForReadyRead(kProcessWaitMs));
    const QString line = QString::fromUtf8(server.readLine()).trimmed();
    const quint16 port = static_cast<quint16>(line.section(QLatin1Char(':'), -1).toUInt());
    ASSERT_NE(port, 0) << line.toStdString();

    ScriptedPeer first(TestProtocol());
    ScriptedPeer other(TestProtocol());
    ASSERT_TRUE(first.Connect(port));
    ASSERT_TRUE(other.Connect(port));
    first.Login(kAlice, 1, 0);
    other.Login(kBob, 2, 0);
    ASSERT_TRUE(first.Expect(MSG_SEQUENCE_HANDSHAKE));
    ASSERT_TRUE(other.Expect(MSG_SEQUENCE_HANDSHAKE));
    // Both players are logged in by now, so each line that comes back shows its table being served
    // while the other one is in use.
    for (ScriptedPeer* peer : {&first, &other}) {
        peer->SendChat(peer == &first ? kAlice : kBob, "hello");
        EXPECT_TRUE(peer->Expect(MSG_CHAT));
    }

    ScriptedPeer newer(TestProtocol());
    ASSERT_TRUE(newer.Connect(port));
    // Seat 1 of table 2 is free, as Bob sits on seat 0 there. The only clash is with Alice's own
    // connection at table 1.
    newer.Login(kAlice, 2, 1);
    ASSERT_TRUE(newer.Expect(MSG_SEQUENCE_HANDSHAKE));
    // The notice has to arrive before the connection closes, so that the older client can tell
    // this from a lost line.
    EXPECT_TRUE(first.Expect(MSG_LOGGED_IN_ELSEWHERE));
    EXPECT_TRUE(first.WaitClosed());
    // Ending the user's older connection must not take the new one, which has the same user
    // number, with it.
    EXPECT_TRUE(newer.Connected());

    server.terminate();
    EXPECT_TRUE(server.waitForFinished(kProcessWaitMs));
    const QString log = QString::fromUtf8(server.readAllStandardError());
    EXPECT_TRUE(log.contains(QStringLiteral("user 1001 logged in at another table; closing this one")))
        << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("closed: logged in elsewhere"))) << log.toStdString();
}

TEST_F(CliTest, TheDemoPlaysAWholeGameAndShowsTheTotals) {
    QProcess demo;
    QProcessEnvironment env = Environment();
    // Without a pause between moves the whole game fits into the time allowed below.
    env.insert(QStringLiteral("TAVLERO_DEMO_MOVE_DELAY_MS"), QStringLiteral("0"));
    env.insert(QStringLiteral("TAVLERO_DEMO_SEED"), QStringLiteral("11"));
    // The bots' game in the terminal, also where a display would open the table window.
    env.insert(QStringLiteral("TAVLERO_DEMO_BOTS"), QStringLiteral("1"));
    demo.setProcessEnvironment(env);
    demo.start(QStringLiteral("bash"),
               {QStringLiteral(TAVLERO_DEMO_SCRIPT), QStringLiteral(TAVLERO_BUILD_DIR)});
    ASSERT_TRUE(demo.waitForFinished(kProcessWaitMs * 2));
    const QString out = QString::fromUtf8(demo.readAllStandardOutput());
    EXPECT_EQ(demo.exitCode(), 0) << out.toStdString() << demo.readAllStandardError().toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("   1. "))) << out.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("result: "))) << out.toStdString();
    // The text stops after the name because the totals behind it depend on how the game ended.
    EXPECT_TRUE(out.contains(QStringLiteral("1001 white 白方棋手 "))) << out.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("1002 black 黑方棋手 "))) << out.toStdString();
}

} // namespace
} // namespace tavlero::test
