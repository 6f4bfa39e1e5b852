#pragma once
// The program's registration with the desktop, per user under the data folder: the session bus service
// that starts it for a lobby, the desktop entry that opens ".dra" records with it (and makes it their
// default) and ".pdn" files, and the two types for the MIME database. The MIME and desktop databases are
// refreshed afterwards when their tools are installed.

#include <QString>

namespace tavlero {

inline constexpr const char* kRecordMimeType = "application/x-dra";
// PDN files open with the table too, but other draughts programs may own them: the entry offers
// itself for the type and leaves the user's default alone.
inline constexpr const char* kPdnMimeType = "application/x-draughts-pdn";
inline constexpr const char* kDesktopEntryName = "tavlero-table.desktop";

class DesktopRegistration {
public:
    // dataHome: the user's data folder ($XDG_DATA_HOME, else ~/.local/share).
    DesktopRegistration(QString dataHome, QString executablePath);

    // The data folder as the environment gives it now.
    static QString UserDataHome();

    // Writes every file whose content is not current yet and refreshes the databases when one changed.
    // False when a file could not be written or the executable's path cannot be put into a command.
    bool Install();
    // Removes the files and our default-application line; refreshes the databases when one was there.
    bool Remove();
    // Every file present with the content Install writes.
    bool IsInstalled() const;

    QString ServiceFile() const;
    QString DesktopFile() const;
    QString MimeFile() const;
    QString MimeAppsList() const;

    // The texts of the three files.
    QString ServiceText() const;
    QString DesktopText() const;
    static QString MimeText();

    // The path as one argument of a desktop entry's or service file's Exec line; empty when it holds a
    // control character and cannot be written there safely.
    static QString QuoteExecArgument(const QString& argument);

private:
    void RefreshDatabases() const;

    QString m_dataHome;
    QString m_executable;
};

} // namespace tavlero
