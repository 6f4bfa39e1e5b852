/*
 * Decides which addresses are handed to the desktop. Open first tries the address as a web page,
 * then lets LobbyPage resolve it to a real page file in the lobby's folder; what passes goes to
 * the virtual OpenWebPage, and the rest returns false.
 */
#include "companions/shell_open.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>

namespace tavlero {

bool ShellOpen::IsWebPage(const QUrl& url) {
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty() && (scheme == "http" || scheme == "https");
}

QUrl ShellOpen::LobbyPage(const QUrl& url) const {
    if (m_lobbyFolder.isEmpty() || !url.isValid() || !(url.isRelative() || url.isLocalFile()) ||
        url.hasQuery() || url.hasFragment()) {
        return {};
    }
    const QString folder = QFileInfo(m_lobbyFolder).canonicalFilePath();
    const QString named = url.isLocalFile() ? url.toLocalFile() : QDir(m_lobbyFolder).filePath(url.path());
    // The real file, links followed: ".." or a link cannot lead out of the folder.
    const QFileInfo page(QFileInfo(named).canonicalFilePath());
    const QString suffix = page.suffix().toLower();
    // The added slash keeps out folders that merely begin alike: with the folder /a/lobby, the
    // file /a/lobby2/x.html fails. A missing file has an empty canonical path and fails isFile.
    if (folder.isEmpty() || !page.isFile() || !page.filePath().startsWith(folder + u'/') ||
        (suffix != "html" && suffix != "htm")) {
        return {};
    }
    return QUrl::fromLocalFile(page.filePath());
}

bool ShellOpen::Open(const QUrl& url) {
    if (IsWebPage(url)) {
        return OpenWebPage(url);
    }
    const QUrl page = LobbyPage(url);
    return !page.isEmpty() && OpenWebPage(page);
}

bool DesktopShellOpen::OpenWebPage(const QUrl& url) {
    return QDesktopServices::openUrl(url);
}

} // namespace tavlero
