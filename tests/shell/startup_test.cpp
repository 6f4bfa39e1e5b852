// The program's start-up: the registration option scan, the lobby's start options, the registry
// entries, the single-instance lock and the order of the start-up's choices.

#include "shell/app/chess_game_client_app.h"
#include "shell/app/command_line.h"
#include "shell/app/desktop_registration.h"
#include "shell/app/registry_entries.h"
#include "tests/support/test_table.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace tavlero::test {
namespace {

// Checks how a start of the program is classified and what it leaves behind, from the scan of the
// command line to the outcome InitInstance returns. The option scan, the automation check and the
// registry writer are called directly first. StartupTest then runs whole starts on a temporary
// table's folders and registry, with hooks that log "offer" and "review". That log shows how far a
// start came: a registration option ends before both, a lobby start stops after the offer, and a
// user start that gets the lock reaches the review. The lock stays with the first user start until
// its ExitInstance.
TEST(RegistrationOptionScan, OnlyAnOptionEndingTheLineCounts) {
    struct Case {
        const char* line;
        RegistrationOption expected;
    };
    // A match needs a slash or dash directly before the name and nothing after it, with case
    // ignored. One trailing space is enough to spoil it, while a path matches when its last part
    // is the option's name, since the path's own slash serves as the mark.
    const Case cases[] = {
        {"/RegServer", RegistrationOption::RegServer},
        {"-RegServer", RegistrationOption::RegServer},
        {"-regserver", RegistrationOption::RegServer},
        {"x y /REGSERVER", RegistrationOption::RegServer},
        {"--RegServer", RegistrationOption::RegServer},
        {"/UnregServer", RegistrationOption::UnregServer},
        {"-unregserver", RegistrationOption::UnregServer},
        {"-RegServer now", RegistrationOption::None},
        {"-RegServer ", RegistrationOption::None},
        {"RegServer", RegistrationOption::None},
        {"/home/user/games/RegServer", RegistrationOption::RegServer}, // the scan reads paths too
        {"/home/user/games/a.dra", RegistrationOption::None},
        {"", RegistrationOption::None},
        {"-Embedding", RegistrationOption::None},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ScanRegistrationOption(QString::fromUtf8(c.line)), c.expected) << c.line;
    }
}

// Unlike the registration scan, this looks at the arguments one by one: the word must fill the
// whole argument after its dash or slash, in either case, but may stand at a later position, as
// after "x".
TEST(AutomationStart, EmbeddingOrAutomationAsAWholeArgument) {
    EXPECT_TRUE(StartedForAutomation({"-Embedding"}));
    EXPECT_TRUE(StartedForAutomation({"/embedding"}));
    EXPECT_TRUE(StartedForAutomation({"x", "-AUTOMATION"}));
    EXPECT_FALSE(StartedForAutomation({"-Embeddingx"}));
    EXPECT_FALSE(StartedForAutomation({"Embedding"}));
    EXPECT_FALSE(StartedForAutomation({"/tmp/a.dra"}));
    EXPECT_FALSE(StartedForAutomation({}));
}

TEST(RegistryEntries, VersionPathAndTheRecordClass) {
    TestTable table;
    WriteRegistryEntries(table.registry(), "/opt/tavlero/tavlero-table");
    // A second store opened on the same path reads the values back, so the test sees what reached
    // the file and not what the first object still holds in memory.
    platform::IniRegistry reread(table.registry().path());
    EXPECT_EQ(reread.value(registry_key::kMajorVersion).toInt(), 1);
    EXPECT_EQ(reread.value(registry_key::kMinorVersion).toInt(), 0);
    EXPECT_EQ(reread.value(registry_key::kGamePath).toString(), "/opt/tavlero/tavlero-table");
    EXPECT_EQ(reread.value(registry_key::kDefaultIcon).toString(), "/opt/tavlero/tavlero-table");
    // The open command is the program's path followed by a quoted placeholder, so a file path with
    // spaces arrives as one argument.
    EXPECT_EQ(reread.value(registry_key::kOpenCommand).toString(), "/opt/tavlero/tavlero-table \"%1\"");
    EXPECT_EQ(reread.value(registry_key::kDraClass).toString(), "ZUVuzuviraDaru.StartGame.1");
}

// A start of a program that has not moved finds every entry in place and writes nothing; a moved one
// writes its new path.
TEST(RegistryEntries, AStartThatChangesNothingWritesNothing) {
    TestTable table;
    WriteRegistryEntries(table.registry(), "/opt/tavlero/tavlero-table");
    const QString path = table.registry().path();
    // Marked old: a rewrite would give it the time of now.
    const QDateTime old = QDateTime::currentDateTimeUtc().addDays(-2);
    {
        // Qt sets file times on an open file; the block closes it again before the next write, so
        // that the handle cannot disturb the time being tested.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(old, QFileDevice::FileModificationTime));
    }
    WriteRegistryEntries(table.registry(), "/opt/tavlero/tavlero-table");
    // The file was dated two days back, so a limit of 60 seconds after that date separates an
    // untouched file from a rewritten one and still allows for file systems that round their
    // times.
    EXPECT_LT(QFileInfo(path).lastModified().toUTC(), old.addSecs(60));
    WriteRegistryEntries(table.registry(), "/usr/lib/tavlero/tavlero-table");
    EXPECT_GT(QFileInfo(path).lastModified().toUTC(), old.addSecs(60));
    platform::IniRegistry reread(path);
    EXPECT_EQ(reread.value(registry_key::kGamePath).toString(), "/usr/lib/tavlero/tavlero-table");
    EXPECT_EQ(reread.value(registry_key::kOpenCommand).toString(), "/usr/lib/tavlero/tavlero-table \"%1\"");
    // The start from the new path must keep the entries that did not change.
    EXPECT_EQ(reread.value(registry_key::kMajorVersion).toInt(), 1);
}

// Holds the table whose folders and registry all starts of one test share, so a second app in the
// same test meets the lock, entries and files the first one left.
class StartupTest : public ::testing::Test {
protected:
    // The environment carries a pointer to the table's registry, so an app built from it must not
    // outlive the fixture.
    AppEnvironment Env(QStringList arguments) {
        AppEnvironment env;
        env.arguments = std::move(arguments);
        env.executablePath = "/opt/tavlero/tavlero-table";
        env.dataHome = table.folders().dataHome();
        env.runtimeDir = table.folders().runtimeDir();
        env.registry = &table.registry();
        return env;
    }
    // The hooks write to the fixture's one log, so the entries of several apps in a test run
    // together in call order.
    AppHooks Hooks() {
        return {[this] {
                    log.push_back("offer");
                    return true;
                },
                [this] { log.push_back("review"); }};
    }
    // Returns a new object on each call. That works because the installation lives in files under
    // the data folder, so a fresh object can tell what an app has installed or removed.
    DesktopRegistration Registration() {
        return DesktopRegistration(table.folders().dataHome(), "/opt/tavlero/tavlero-table");
    }

    TestTable table;
    std::vector<std::string> log;
};

TEST_F(StartupTest, RegServerRegistersAndEndsWithoutOfferingOrReviewing) {
    for (const char* option : {"/RegServer", "-RegServer", "-regserver"}) {
        // Clears what the previous option installed; without it the IsInstalled check would pass
        // on the second and third round even if the option did nothing.
        Registration().Remove();
        CChessGameClientApp app(Env({option}), Hooks());
        EXPECT_EQ(app.InitInstance(), StartOutcome::Registered) << option;
        EXPECT_TRUE(Registration().IsInstalled()) << option;
        EXPECT_FALSE(app.HoldsInstanceLock());
    }
    EXPECT_TRUE(log.empty());
    // The registry entries are written on every start, the registration options included.
    EXPECT_EQ(table.registry().value(registry_key::kGamePath).toString(), "/opt/tavlero/tavlero-table");
}

TEST_F(StartupTest, UnregServerRemovesTheRegistration) {
    // Installed first, as the checks for absent files would otherwise prove nothing.
    ASSERT_TRUE(Registration().Install());
    CChessGameClientApp app(Env({"/UnregServer"}), Hooks());
    EXPECT_EQ(app.InitInstance(), StartOutcome::Unregistered);
    EXPECT_FALSE(QFileInfo::exists(Registration().DesktopFile()));
    EXPECT_FALSE(QFileInfo::exists(Registration().ServiceFile()));
    EXPECT_FALSE(QFileInfo::exists(Registration().MimeFile()));
    EXPECT_TRUE(log.empty());
}

TEST_F(StartupTest, TextAfterRegServerStartsNormally) {
    // Two arguments form the line "-RegServer now", in which the option no longer comes last, so
    // this is an ordinary user start that takes the lock and reaches the review.
    CChessGameClientApp app(Env({"-RegServer", "now"}), Hooks());
    EXPECT_EQ(app.InitInstance(), StartOutcome::Review);
    EXPECT_EQ(log, (std::vector<std::string>{"offer", "review"}));
    EXPECT_TRUE(app.HoldsInstanceLock());
}

TEST_F(StartupTest, EmbeddingWaitsForTheLobbyAndNeverTouchesTheLock) {
    // Another user start holds the lock: a lobby start neither checks nor takes it.
    QLockFile other(table.folders().runtimeDir() + "/ZUVuzuviraDaru.lock");
    // A timeout of 0 means one attempt without waiting, so a lock that is already taken fails the
    // test at once.
    ASSERT_TRUE(other.tryLock(0));
    CChessGameClientApp app(Env({"-Embedding"}), Hooks());
    EXPECT_EQ(app.InitInstance(), StartOutcome::WaitForLobby);
    EXPECT_FALSE(app.HoldsInstanceLock());
    EXPECT_EQ(log, (std::vector<std::string>{"offer"}));
    // Every normal start registers the program again.
    EXPECT_TRUE(Registration().IsInstalled());
}

TEST_F(StartupTest, ASecondUserStartEndsWhileTheFirstHoldsTheLock) {
    CChessGameClientApp first(Env({"/tmp/a.dra"}), Hooks());
    ASSERT_EQ(first.InitInstance(), StartOutcome::Review);
    ASSERT_TRUE(first.HoldsInstanceLock());
    // Drops the first start's entries, so that the log below belongs to the refused starts alone.
    log.clear();

    // A start with a file and one without arguments are both user starts, and both must be turned
    // away.
    for (const QStringList& line : {QStringList{"/tmp/b.dra"}, QStringList{}}) {
        CChessGameClientApp second(Env(line), Hooks());
        EXPECT_EQ(second.InitInstance(), StartOutcome::AnotherInstance);
        EXPECT_FALSE(second.HoldsInstanceLock());
    }
    // The offer comes before the lock check, so each refused start still logs it, but neither
    // reaches the review.
    EXPECT_EQ(log, (std::vector<std::string>{"offer", "offer"}));
    EXPECT_TRUE(table.prompter().prompts().empty()); // quietly

    // The first app is still in scope here, so it is this call and not its destructor that frees
    // the lock for the third.
    first.ExitInstance();
    CChessGameClientApp third(Env({"/tmp/b.dra"}), Hooks());
    EXPECT_EQ(third.InitInstance(), StartOutcome::Review);
}

} // namespace
} // namespace tavlero::test
