#pragma once
// Opening a web page in the user's browser. The program hands the address to the desktop; tests
// keep the addresses instead.

#include <QString>
#include <QUrl>
#include <vector>

namespace tavlero {

class ShellOpen {
public:
    virtual ~ShellOpen() = default;
    // Web pages (http and https) are handed on, and the lobby's own pages: a page file (.html, .htm)
    // inside the lobby's folder, named by a path relative to it or by a file address. Nothing else: an
    // address from outside must not make the desktop open another local file or start a program. False
    // when refused or when the desktop failed.
    bool Open(const QUrl& url);
    static bool IsWebPage(const QUrl& url);
    // The lobby's installation folder, whose pages may be opened; none until it is known.
    void SetLobbyFolder(const QString& folder) { m_lobbyFolder = folder; }
    // The file address of a page of the lobby's folder that `url` names, or an empty one.
    QUrl LobbyPage(const QUrl& url) const;

protected:
    virtual bool OpenWebPage(const QUrl& url) = 0;

private:
    QString m_lobbyFolder;
};

class DesktopShellOpen final : public ShellOpen {
protected:
    bool OpenWebPage(const QUrl& url) override;
};

class RecordingShellOpen final : public ShellOpen {
public:
    const std::vector<QUrl>& opened() const { return m_opened; }

protected:
    bool OpenWebPage(const QUrl& url) override {
        m_opened.push_back(url);
        return true;
    }

private:
    std::vector<QUrl> m_opened;
};


} // namespace tavlero
