// tavlero-lobby against a real table process on a private session bus: it starts the table for
// automation, sets it up from a description, prints the accepted invitation, and the table ends after
// the lobby has gone.

#include "platform/ini_registry.h"
#include "tests/support/qt_app.h"
#include "tests/support/temp_xdg.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QThread>
#include <gtest/gtest.h>
#include <signal.h>

namespace tavlero::test {
namespace {

// The lobby runs as a child process and is judged from outside: by its output, its exit code, the
// registry entry it leaves and the life of the process whose pid it prints. The first test needs a
// session bus and follows one table from start to end. The second asks for no bus and expects the
// lobby to give up over the description.
TEST(LobbyProcess, SetsUpATableAndPrintsItsEvents) {
    EnsureQtApp();
    if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS")) {
        GTEST_SKIP() << "no session bus (run under dbus-run-session)";
    }
    TempXdg folders;
    const QString description = folders.root() + "/table.txt";
    {
        // The inner scope destroys the QFile, which flushes and closes it before the lobby reads
        // the path.
        QFile file(description);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("person = 1001, alice, Alice, 0\nperson = 1002, bob, Bob, 1\nme = alice\nmyid = 1001\n"
                   "watch = offline\nsubtype = 1\ninvite = bob, 77\nmessage = hello\n");
    }
    QProcess lobby;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("TAVLERO_TEST_DIALOG_ANSWERS", "8001");
    lobby.setProcessEnvironment(env);
    lobby.start(TAVLERO_LOBBY_PROGRAM, {"--table", TAVLERO_SCRIPTED_TABLE, description});
    ASSERT_TRUE(lobby.waitForStarted(10000));

    QString printed;
    // Output can arrive in pieces, so it is gathered until the event shows up, for at most about
    // 30 seconds (300 waits of 100 ms).
    for (int i = 0; i < 300 && !printed.contains("AgreeOrNot"); ++i) {
        lobby.waitForReadyRead(100);
        printed += QString::fromUtf8(lobby.readAllStandardOutput());
    }
    EXPECT_TRUE(printed.contains("AgreeOrNot roomno=1001 isagree=1 joined_id=77\n")) << printed.toStdString();
    const auto pid =
        QRegularExpression("table: pid (\\d+) on org\\.tavlero\\.StartGame\\.p(\\d+)").match(printed);
    // The pid is needed below to watch the table, so the test cannot go on without it.
    ASSERT_TRUE(pid.hasMatch()) << printed.toStdString();
    EXPECT_EQ(pid.captured(1), pid.captured(2));

    // The lobby wrote where it is installed.
    platform::IniRegistry registry;
    EXPECT_EQ(registry.value("SoftWare/Vessmark/AppPath").toString(),
              QFileInfo(TAVLERO_LOBBY_PROGRAM).absolutePath());

    // The lobby goes away; its table follows a few seconds later.
    lobby.kill();
    lobby.waitForFinished(5000);
    const pid_t table = static_cast<pid_t>(pid.captured(1).toLongLong());
    bool ended = false;
    for (int i = 0; i < 300 && !ended; ++i) {
        // Signal 0 delivers nothing and just tests whether the process can be signalled; failure
        // counts as ended.
        ended = kill(table, 0) != 0;
        QThread::msleep(100);
    }
    EXPECT_TRUE(ended);
    if (!ended) {
        kill(table, SIGKILL);
    }
}

TEST(LobbyProcess, ARefusedDescriptionStartsNothing) {
    EnsureQtApp();
    TempXdg folders;
    const QString description = folders.root() + "/bad.txt";
    QFile file(description);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("server = 127.0.0.1:6100\nwatch = maybe\n");
    // This QFile lives until the end of the test, so the text must be flushed by hand before the
    // lobby starts.
    file.close();
    QProcess lobby;
    lobby.start(TAVLERO_LOBBY_PROGRAM, {"--table", "/nonexistent/table", description});
    ASSERT_TRUE(lobby.waitForFinished(10000));
    EXPECT_EQ(lobby.exitCode(), 2);
    EXPECT_TRUE(QString::fromUtf8(lobby.readAllStandardError())
                    .contains("line 2: watch is player, watcher or offline"));
}

} // namespace
} // namespace tavlero::test
