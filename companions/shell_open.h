#pragma once
// Opening a web page in the user's browser. The program hands the address to the desktop; tests
// keep the addresses instead.

#include <QUrl>
#include <vector>

namespace tavlero {

class ShellOpen {
public:
    virtual ~ShellOpen() = default;
    // Only web pages (http and https) are handed on: an address from outside must not make the
    // desktop open a local file or start a program. False when refused or when the desktop failed.
    bool Open(const QUrl& url);
    static bool IsWebPage(const QUrl& url);

protected:
    virtual bool OpenWebPage(const QUrl& url) = 0;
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
