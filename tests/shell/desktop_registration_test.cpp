// The desktop registration: the three files, the record type's default application as the desktop's
// own tool reports it, and removing exactly what was added.

#include "shell/app/desktop_registration.h"
#include "tests/support/test_table.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <gtest/gtest.h>

namespace tavlero::test {
namespace {

// Each case works on a DesktopRegistration over the test table's own data folder and then reads
// the written files back as text. Read gives an empty string for a file it cannot open, so a
// missing file fails the contains checks instead of stopping the test. Write puts a defaults list
// in place before the registration touches it, and QueryDefault asks xdg-mime in a separate
// process. The registration objects are cheap to make anew for the same folder, since what the
// tests compare lies in the files.
QString Read(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

void Write(const QString& path, const QByteArray& text) {
    // QFile creates the file but not its folders, and the defaults list is written before any
    // installation could have made them.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    // A failed ASSERT leaves only this helper, not the test that called it.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
}

// What the desktop answers for the record type, with no desktop environment to ask.
QString QueryDefault() {
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // xdg-mime picks a desktop's own tool by these variables; without them it falls back to its
    // generic lookup in the list files.
    for (const char* name : {"XDG_CURRENT_DESKTOP", "DESKTOP_SESSION", "KDE_FULL_SESSION",
                             "GNOME_DESKTOP_SESSION_ID", "MATE_DESKTOP_SESSION_ID", "XDG_MENU_PREFIX"}) {
        env.remove(name);
    }
    // The child gets the edited copy; the test process keeps its own environment.
    process.setProcessEnvironment(env);
    process.start("xdg-mime", {"query", "default", kRecordMimeType});
    // If the tool does not start, the output is empty, which reads the same as "no default". The
    // test therefore looks for xdg-mime first.
    process.waitForFinished(30000);
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

class DesktopRegistrationTest : public ::testing::Test {
protected:
    DesktopRegistration Registration(const QString& exe = "/opt/tavlero/tavlero-table") {
        return DesktopRegistration(table.folders().dataHome(), exe);
    }
    TestTable table;
};

TEST_F(DesktopRegistrationTest, InstallWritesTheServiceTheEntryAndTheType) {
    auto registration = Registration();
    ASSERT_TRUE(registration.Install());
    EXPECT_TRUE(registration.IsInstalled());

    const QString service = Read(registration.ServiceFile());
    EXPECT_TRUE(service.startsWith("[D-BUS Service]\n"));
    // The newline on both sides pins the whole line, so a longer value or a key that merely ends
    // in "Name" does not match.
    EXPECT_TRUE(service.contains("\nName=org.tavlero.StartGame\n"));
    EXPECT_TRUE(service.contains("\nExec=/opt/tavlero/tavlero-table -Embedding\n"));

    const QString entry = Read(registration.DesktopFile());
    EXPECT_TRUE(entry.startsWith("[Desktop Entry]\n"));
    // %f is the field the launcher replaces with the path of one file.
    EXPECT_TRUE(entry.contains("\nExec=/opt/tavlero/tavlero-table %f\n"));
    EXPECT_TRUE(entry.contains("\nMimeType=application/x-dra;application/x-draughts-pdn;\n"));
    EXPECT_TRUE(entry.contains("\nType=Application\n"));

    const QString type = Read(registration.MimeFile());
    EXPECT_TRUE(type.contains("<mime-type type=\"application/x-dra\">"));
    EXPECT_TRUE(type.contains("<glob pattern=\"*.dra\"/>"));
    EXPECT_TRUE(type.contains("<mime-type type=\"application/x-draughts-pdn\">"));
    EXPECT_TRUE(type.contains("<glob pattern=\"*.pdn\"/>"));
    EXPECT_EQ(registration.MimeFile(), table.folders().dataHome() + "/mime/packages/tavlero-dra.xml");
}

TEST_F(DesktopRegistrationTest, TheDesktopNamesOurEntryUntilItIsRemoved) {
    if (QStandardPaths::findExecutable("xdg-mime").isEmpty()) {
        GTEST_SKIP() << "xdg-mime is not installed";
    }
    auto registration = Registration();
    // Asked before installing as well, so that the later answer can only come from Install and not
    // from a default set on the machine.
    EXPECT_EQ(QueryDefault(), "");
    ASSERT_TRUE(registration.Install());
    EXPECT_EQ(QueryDefault(), "tavlero-table.desktop");
    // globs2 is built by update-mime-database from the packages folder, so it is expected only
    // where that tool exists.
    if (!QStandardPaths::findExecutable("update-mime-database").isEmpty()) {
        // The type database now knows the glob.
        EXPECT_TRUE(Read(table.folders().dataHome() + "/mime/globs2").contains("application/x-dra:*.dra"));
        EXPECT_TRUE(
            Read(table.folders().dataHome() + "/mime/globs2").contains("application/x-draughts-pdn:*.pdn"));
    }
    ASSERT_TRUE(registration.Remove());
    EXPECT_EQ(QueryDefault(), "");
    // "application/x-dra" is also the beginning of "application/x-draughts-pdn", so this one check
    // covers both types. It holds for a missing file too.
    EXPECT_FALSE(Read(table.folders().dataHome() + "/mime/globs2").contains("application/x-dra"));
}

TEST_F(DesktopRegistrationTest, OtherDefaultsInTheListStay) {
    auto registration = Registration();
    const QByteArray before = "[Added Associations]\ntext/plain=editor.desktop;\n\n"
                              "[Default Applications]\nimage/png=viewer.desktop;\n";
    Write(registration.MimeAppsList(), before);
    ASSERT_TRUE(registration.Install());
    const QString during = Read(registration.MimeAppsList());
    // The new line must join the existing section, directly after its last entry, and not open a
    // second section.
    EXPECT_TRUE(during.contains("image/png=viewer.desktop;\napplication/x-dra=tavlero-table.desktop;\n"));
    EXPECT_TRUE(during.contains("text/plain=editor.desktop;"));
    ASSERT_TRUE(registration.Remove());
    // Byte for byte, including the blank line between the sections.
    EXPECT_EQ(Read(registration.MimeAppsList()).toUtf8(), before);
}

TEST_F(DesktopRegistrationTest, AnotherProgramsDefaultIsNotRemoved) {
    auto registration = Registration();
    const QByteArray list = "[Default Applications]\napplication/x-dra=other.desktop;\n";
    Write(registration.MimeAppsList(), list);
    // Removed without installing first: the key is ours but the value names another program, so
    // the value decides.
    ASSERT_TRUE(registration.Remove());
    EXPECT_EQ(Read(registration.MimeAppsList()).toUtf8(), list);
}

TEST_F(DesktopRegistrationTest, PathsAreQuotedForTheExecLine) {
    EXPECT_EQ(DesktopRegistration::QuoteExecArgument("/opt/t/tavlero-table"), "/opt/t/tavlero-table");
    EXPECT_EQ(DesktopRegistration::QuoteExecArgument("/opt/my games/t"), "\"/opt/my games/t\"");
    // Inside the quotes the dollar sign, double quote, backtick and backslash each get a
    // backslash, so four are added here.
    EXPECT_EQ(DesktopRegistration::QuoteExecArgument("/opt/$x\"y`z\\w"), "\"/opt/\\$x\\\"y\\`z\\\\w\"");
    EXPECT_EQ(DesktopRegistration::QuoteExecArgument("/opt/a\nExec=evil"), "");

    auto spaced = Registration("/opt/my games/tavlero-table");
    ASSERT_TRUE(spaced.Install());
    EXPECT_TRUE(Read(spaced.DesktopFile()).contains("\nExec=\"/opt/my games/tavlero-table\" %f\n"));
    // A path that would break out of its line is refused and nothing is written.
    auto broken = DesktopRegistration(table.folders().root() + "/other", "/opt/a\nExec=evil");
    EXPECT_FALSE(broken.Install());
    EXPECT_FALSE(QFileInfo::exists(broken.DesktopFile()));
}

TEST_F(DesktopRegistrationTest, RemovingWhatIsNotThereSucceeds) {
    EXPECT_TRUE(Registration().Remove());
    // Removing must not leave an empty list behind as a side effect.
    EXPECT_FALSE(QFileInfo::exists(Registration().MimeAppsList()));
}

} // namespace
} // namespace tavlero::test
