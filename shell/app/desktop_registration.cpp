/*
 * Builds three small files from the data folder and the executable's path, compares them with the
 * disk and writes those that differ. It also edits one line of the user's mimeapps.list, which
 * other programs share, so that file is read, changed by lines and written back. Once the path is
 * accepted, registering goes through all its steps even after one fails, as removing does, and
 * both return the combined result. The databases are refreshed last and only after a change was
 * tried, because that runs outside tools and waits for them.
 */
#include "shell/app/desktop_registration.h"

#include "contract/bus_names.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>
#include <QStringList>

namespace tavlero {

namespace {

constexpr const char* kServiceFileName = "org.tavlero.StartGame.service";
constexpr const char* kMimeFileName = "tavlero-dra.xml";
constexpr const char* kDefaultsGroup = "[Default Applications]";

QString ReadText(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    return QString::fromUtf8(file.readAll());
}

// The existence test is needed because ReadText gives an empty string for a file it cannot open,
// which alone would look like an empty file.
bool FileHolds(const QString& path, const QString& text) {
    return QFileInfo::exists(path) && ReadText(path) == text;
}

// Written through a temporary file, so a reader never sees half of it.
bool WriteText(const QString& path, const QString& text) {
    // The folders may not exist yet for a new user; mkpath also succeeds when they are already
    // there.
    if (!QDir().mkpath(QFileInfo(path).absolutePath())) {
        return false;
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        return false;
    }
    // The result of write needs no check here: QSaveFile remembers a write error, and commit then
    // returns false and leaves the old file in place.
    file.write(text.toUtf8());
    return file.commit();
}

QString DefaultLine() {
    return QString::fromLatin1(kRecordMimeType) + QLatin1Char('=') + QString::fromLatin1(kDesktopEntryName) +
           QLatin1Char(';');
}

// The lines of a mimeapps.list with our default set (set) or taken out (!set). Other groups and lines
// stay as they are; another program's default for the type is replaced only when we set ours.
QStringList EditDefaults(QStringList lines, bool set, bool* changed) {
    // The "=" belongs to the key, so a longer type name that merely starts with ours does not
    // match.
    const QString key = QString::fromLatin1(kRecordMimeType) + QLatin1Char('=');
    qsizetype group = -1;
    // The group reaches to the end of the list unless a later header closes it; groupEnd is the
    // index just past its last line.
    qsizetype groupEnd = lines.size();
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString trimmed = lines[i].trimmed();
        if (trimmed.startsWith(QLatin1Char('['))) {
            if (group >= 0) {
                groupEnd = i;
                break;
            }
            if (trimmed == QLatin1String(kDefaultsGroup)) {
                group = i;
            }
        }
    }
    *changed = false;
    if (group < 0) {
        if (set) {
            // A blank line sets the new group off from whatever text comes before it.
            if (!lines.isEmpty() && !lines.last().isEmpty()) {
                lines.append(QString());
            }
            lines.append(QString::fromLatin1(kDefaultsGroup));
            lines.append(DefaultLine());
            *changed = true;
        }
        return lines;
    }
    for (qsizetype i = group + 1; i < groupEnd; ++i) {
        if (!lines[i].trimmed().startsWith(key)) {
            continue;
        }
        if (set) {
            // Compared untrimmed, so a line that differs only in outer spaces is rewritten once
            // and then counts as current on later starts.
            if (lines[i] != DefaultLine()) {
                lines[i] = DefaultLine();
                *changed = true;
            }
        } else if (lines[i].trimmed().mid(key.size()).split(QLatin1Char(';')).value(0) ==
                   QLatin1String(kDesktopEntryName)) {
            // Reached only when the first entry of the value is ours:
            // "application/x-dra=tavlero-table.desktop;" goes, while
            // "application/x-dra=other.desktop;" stays. Removing inside the loop is fine because
            // the function returns right after it.
            lines.removeAt(i);
            *changed = true;
        }
        return lines;
    }
    if (set) {
        // The group has no line for the type yet. With the header at 0, one entry at 1, a blank
        // line at 2 and the next header at 3, groupEnd is 3: our line goes in at 3 and that header
        // moves to 4.
        lines.insert(groupEnd, DefaultLine());
        *changed = true;
    }
    return lines;
}

bool UpdateDefaults(const QString& path, bool set, bool* changed) {
    QString text = ReadText(path);
    const bool hadFinalNewline = text.isEmpty() || text.endsWith(QLatin1Char('\n'));
    // The last newline is cut before splitting, otherwise "a\nb\n" would give a third, empty line.
    // An empty text likewise becomes an empty list, since split would return one empty string.
    if (text.endsWith(QLatin1Char('\n'))) {
        text.chop(1);
    }
    QStringList lines = text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n'));
    lines = EditDefaults(lines, set, changed);
    // Without a change the file is not touched, so taking out a default that was never set does
    // not create the file.
    if (!*changed) {
        return true;
    }
    if (!set && lines.size() == 1 && lines[0].trimmed() == QLatin1String(kDefaultsGroup)) {
        // Only our own line was in it: the file goes away with it.
        return QFile::remove(path);
    }
    QString out = lines.join(QLatin1Char('\n'));
    if (hadFinalNewline || set) {
        out += QLatin1Char('\n');
    }
    return WriteText(path, out);
}

// A desktop entry's string value: backslashes are themselves escaped once more.
QString DesktopString(const QString& value) {
    QString out = value;
    out.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    return out;
}

// A missing file counts as success. The flag is only ever raised, so several calls can share it,
// and it is raised before the deletion is tried.
bool RemoveIfThere(const QString& path, bool* removed) {
    if (!QFileInfo::exists(path)) {
        return true;
    }
    *removed = true;
    return QFile::remove(path);
}

} // namespace

DesktopRegistration::DesktopRegistration(QString dataHome, QString executablePath)
    : m_dataHome(std::move(dataHome)), m_executable(std::move(executablePath)) {}

QString DesktopRegistration::UserDataHome() {
    const QString fromEnvironment = qEnvironmentVariable("XDG_DATA_HOME");
    // A relative value is ignored and the usual folder under the home directory is used instead.
    if (!fromEnvironment.isEmpty() && QDir::isAbsolutePath(fromEnvironment)) {
        return fromEnvironment;
    }
    return QDir::homePath() + QStringLiteral("/.local/share");
}

QString DesktopRegistration::ServiceFile() const {
    return m_dataHome + QStringLiteral("/dbus-1/services/") + QString::fromLatin1(kServiceFileName);
}
QString DesktopRegistration::DesktopFile() const {
    return m_dataHome + QStringLiteral("/applications/") + QString::fromLatin1(kDesktopEntryName);
}
QString DesktopRegistration::MimeFile() const {
    return m_dataHome + QStringLiteral("/mime/packages/") + QString::fromLatin1(kMimeFileName);
}
QString DesktopRegistration::MimeAppsList() const {
    return m_dataHome + QStringLiteral("/applications/mimeapps.list");
}

// An empty result means the argument was refused, and nothing else: an empty argument comes back
// as a pair of quotes. Install relies on this to tell a path it cannot write.
QString DesktopRegistration::QuoteExecArgument(const QString& argument) {
    for (const QChar c : argument) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f) {
            return {};
        }
    }
    static const QString reserved = QStringLiteral(" \t\"'\\><~|&;$*?#()`%");
    bool needsQuotes = argument.isEmpty();
    for (const QChar c : argument) {
        needsQuotes = needsQuotes || reserved.contains(c);
    }
    if (!needsQuotes) {
        return argument;
    }
    QString quoted = QStringLiteral("\"");
    for (const QChar c : argument) {
        // These four keep a special meaning inside double quotes, so each gets a backslash: /opt/a
        // b$c becomes "/opt/a b\$c".
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') ||
            c == QLatin1Char('\\')) {
            quoted += QLatin1Char('\\');
        }
        quoted += c;
    }
    // A literal percent sign of a desktop entry is written twice; the service file has no field codes,
    // so only paths holding one differ between the two, and such a path is quoted either way.
    return quoted + QLatin1Char('"');
}

QString DesktopRegistration::ServiceText() const {
    // The "-Embedding" argument is what StartedForAutomation looks for, so a program started by
    // the bus is taken as started by the lobby. Both values go into one arg call, so a "%1" within
    // the path is not taken for a placeholder.
    return QStringLiteral("[D-BUS Service]\nName=%1\nExec=%2 -Embedding\n")
        .arg(QString::fromLatin1(bus::kStartGameService), QuoteExecArgument(m_executable));
}

QString DesktopRegistration::DesktopText() const {
    // The order matters: quoting first, then doubling percent signs, then the string escape, which
    // doubles the backslashes quoting added. So /opt/a$b ends as "/opt/a\\$b", and /opt/50% as
    // "/opt/50%%". The "%f" in the text below is no numbered placeholder, so arg leaves it for the
    // desktop to fill with the file.
    QString exec = QuoteExecArgument(m_executable);
    exec.replace(QLatin1Char('%'), QLatin1String("%%"));
    return QStringLiteral("[Desktop Entry]\n"
                          "Type=Application\n"
                          "Name=国际跳棋\n"
                          "Comment=Tavlero draughts table: replays a saved game\n"
                          "Exec=%1 %f\n"
                          "Terminal=false\n"
                          "NoDisplay=true\n"
                          "Categories=Game;BoardGame;\n"
                          "MimeType=%2;%3;\n")
        .arg(DesktopString(exec), QString::fromLatin1(kRecordMimeType), QString::fromLatin1(kPdnMimeType));
}

QString DesktopRegistration::MimeText() {
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                          "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
                          "  <mime-type type=\"%1\">\n"
                          "    <comment>Draughts game record</comment>\n"
                          "    <comment xml:lang=\"zh_CN\">国际跳棋棋谱</comment>\n"
                          "    <glob pattern=\"*.dra\"/>\n"
                          "  </mime-type>\n"
                          "  <mime-type type=\"%2\">\n"
                          "    <comment>Portable Draughts Notation</comment>\n"
                          "    <comment xml:lang=\"zh_CN\">PDN 棋谱</comment>\n"
                          "    <sub-class-of type=\"text/plain\"/>\n"
                          "    <glob pattern=\"*.pdn\"/>\n"
                          "  </mime-type>\n"
                          "</mime-info>\n")
        .arg(QString::fromLatin1(kRecordMimeType), QString::fromLatin1(kPdnMimeType));
}

// Looks at the three files only; the default in mimeapps.list is not part of the answer.
bool DesktopRegistration::IsInstalled() const {
    return FileHolds(ServiceFile(), ServiceText()) && FileHolds(DesktopFile(), DesktopText()) &&
           FileHolds(MimeFile(), MimeText());
}

bool DesktopRegistration::Install() {
    // Checked before anything is written, so a refused path leaves the disk as it was.
    if (QuoteExecArgument(m_executable).isEmpty()) {
        return false;
    }
    bool ok = true;
    bool changed = false;
    const std::pair<QString, QString> files[] = {
        {ServiceFile(), ServiceText()}, {DesktopFile(), DesktopText()}, {MimeFile(), MimeText()}};
    for (const auto& [path, text] : files) {
        if (!FileHolds(path, text)) {
            // The write stands left of "&& ok" so that it runs even after an earlier failure;
            // swapped, the first failure would skip the remaining files.
            ok = WriteText(path, text) && ok;
            changed = true;
        }
    }
    bool defaultsChanged = false;
    // Runs on each call, also when the three files are current, so another default for the record
    // type is replaced by ours again.
    ok = UpdateDefaults(MimeAppsList(), true, &defaultsChanged) && ok;
    if (changed || defaultsChanged) {
        RefreshDatabases();
    }
    return ok;
}

// Goes by the paths alone: the files are deleted whatever they contain, and the executable's path
// plays no part.
bool DesktopRegistration::Remove() {
    bool ok = true;
    bool removed = false;
    ok = RemoveIfThere(ServiceFile(), &removed) && ok;
    ok = RemoveIfThere(DesktopFile(), &removed) && ok;
    ok = RemoveIfThere(MimeFile(), &removed) && ok;
    bool defaultsChanged = false;
    ok = UpdateDefaults(MimeAppsList(), false, &defaultsChanged) && ok;
    if (removed || defaultsChanged) {
        RefreshDatabases();
    }
    return ok;
}

void DesktopRegistration::RefreshDatabases() const {
    // Each tool gets its folder as one argument; no shell is involved.
    const QString mimeTool = QStandardPaths::findExecutable(QStringLiteral("update-mime-database"));
    // A tool that is not installed gives an empty path and is skipped, as is a missing folder. The
    // exit code is not looked at, so a failed refresh does not change what Install or Remove
    // returns.
    if (!mimeTool.isEmpty() && QFileInfo::exists(m_dataHome + QStringLiteral("/mime/packages"))) {
        QProcess::execute(mimeTool, {m_dataHome + QStringLiteral("/mime")});
    }
    const QString desktopTool = QStandardPaths::findExecutable(QStringLiteral("update-desktop-database"));
    if (!desktopTool.isEmpty() && QFileInfo::exists(m_dataHome + QStringLiteral("/applications"))) {
        QProcess::execute(desktopTool, {m_dataHome + QStringLiteral("/applications")});
    }
}

} // namespace tavlero
