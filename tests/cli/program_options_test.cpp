// Each program run as a user runs it: --help, --version, a wrong option and a wrong number of
// arguments, with what lands on which stream and the exit status.

#include "cli/standard_options.h"
#include "tests/support/temp_xdg.h"

#include <QProcess>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

namespace tavlero::test {
namespace {

// One program under test. The name is also the text expected after "Usage: " and at the start of
// the version line, so it must be what the program calls itself.
struct Program {
    const char* name;
    const char* path;
    // Arguments that are no option but still a wrong use of the program.
    QStringList wrongUse;
};

// A row added here gets all the tests below. Names must still differ once their dashes are
// removed, because they become test names.
const Program kPrograms[] = {
    {"tavlero-table", TAVLERO_TABLE_PROGRAM, {"--record", "x.dra"}},
    {"tavlero-lobby", TAVLERO_LOBBY_PROGRAM, {"one.txt", "two.txt"}},
    {"tavlero-server", TAVLERO_SERVER_PROGRAM, {"drop-users"}},
    {"tavlero-bot", TAVLERO_BOT_PROGRAM, {"--user", "5"}},
    {"tavlero-pdn", TAVLERO_PDN_PROGRAM, {"export"}},
    {"tavlero-perft", TAVLERO_PERFT_PROGRAM, {"--board", "9", "3"}},
    {"ZIZazurOrud", TAVLERO_PLAYER_PROGRAM, {"/a.gif#0#0#10#10#0#hi#1", "two"}},
    {"tavlero-engine", TAVLERO_ENGINE_PROGRAM, {"dxp", "--listen", "nowhere"}},
};

// The code stays -1 when the program did not start, crashed or ran out of time, so such a run
// cannot pass for a success.
struct Outcome {
    int code = -1;
    QString out;
    QString err;
};

class ProgramOptionsTest : public ::testing::TestWithParam<Program> {
protected:
    // Runs the program to its end, cut off from the user's session and folders, and collects both
    // streams. It blocks for up to 30 seconds.
    Outcome Start(const QStringList& arguments) {
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // No display: an answer to --help must not need one.
        env.remove("DISPLAY");
        env.remove("WAYLAND_DISPLAY");
        // A platform set for the test run itself, such as an offscreen one, would hide a program
        // that needs a display.
        env.remove("QT_QPA_PLATFORM");
        // The address names a socket in the temporary folder, which keeps the program off the
        // user's session bus.
        env.insert("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + folders.root() + "/no-bus");
        env.insert("HOME", folders.home());
        env.insert("XDG_DATA_HOME", folders.dataHome());
        env.insert("XDG_CONFIG_HOME", folders.configHome());
        env.insert("XDG_RUNTIME_DIR", folders.runtimeDir());
        process.setProcessEnvironment(env);
        // Relative names among the arguments, such as x.dra, resolve inside the temporary folder.
        process.setWorkingDirectory(folders.root());
        process.start(QString::fromUtf8(GetParam().path), arguments);
        Outcome run;
        if (!process.waitForFinished(30000)) {
            process.kill();
            // The second wait lets the killed process end before the QProcess object is destroyed.
            process.waitForFinished();
            ADD_FAILURE() << "did not end: " << arguments.join(' ').toStdString();
            return run;
        }
        // An exit code means something only after a normal exit, so a crash is turned into -1.
        run.code = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        run.out = QString::fromUtf8(process.readAllStandardOutput());
        run.err = QString::fromUtf8(process.readAllStandardError());
        return run;
    }
    QString UsageStart() const { return QStringLiteral("Usage: ") + QString::fromUtf8(GetParam().name); }

    TempXdg folders;
};

TEST_P(ProgramOptionsTest, HelpPrintsTheUsageOnStandardOutput) {
    const Outcome run = Start({"--help"});
    EXPECT_EQ(run.code, 0);
    EXPECT_TRUE(run.out.startsWith(UsageStart())) << run.out.toStdString();
    EXPECT_TRUE(run.out.contains("--version")) << run.out.toStdString();
    EXPECT_TRUE(run.out.endsWith('\n'));
    EXPECT_EQ(run.err, "");
}

TEST_P(ProgramOptionsTest, VersionPrintsTheNameAndTheProjectVersion) {
    const Outcome run = Start({"--version"});
    EXPECT_EQ(run.code, 0);
    // The compiler joins the version literal and the newline first. The whole output must match,
    // so one extra line would fail.
    EXPECT_EQ(run.out, QString::fromUtf8(GetParam().name) + " " + TAVLERO_VERSION_TEXT "\n");
    EXPECT_EQ(run.err, "");
}

TEST_P(ProgramOptionsTest, AWrongOptionPrintsTheUsageOnStandardErrorAndEndsWithTwo) {
    const Outcome run = Start({"--no-such-option"});
    EXPECT_EQ(run.code, cli::kUsageError);
    EXPECT_EQ(run.out, "");
    EXPECT_TRUE(run.err.contains("no-such-option")) << run.err.toStdString();
    // The usage may follow the message about the option, so it is looked for anywhere in the
    // stream and not only at its start.
    EXPECT_TRUE(run.err.contains(UsageStart())) << run.err.toStdString();
}

TEST_P(ProgramOptionsTest, AWrongUseIsRefusedTheSameWay) {
    const Outcome run = Start(GetParam().wrongUse);
    EXPECT_EQ(run.code, cli::kUsageError);
    EXPECT_EQ(run.out, "");
    EXPECT_TRUE(run.err.contains(UsageStart())) << run.err.toStdString();
}

INSTANTIATE_TEST_SUITE_P(EveryProgram, ProgramOptionsTest, ::testing::ValuesIn(kPrograms),
                         [](const ::testing::TestParamInfo<Program>& info) {
                             // Googletest does not allow dashes in test names, so tavlero-table
                             // becomes tavlerotable.
                             std::string name = info.param.name;
                             std::erase(name, '-');
                             return name;
                         });

} // namespace
} // namespace tavlero::test
