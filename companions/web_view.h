#pragma once
// The advertisement panel. It shows the lobby's page on the web engine, which lives in a module of its
// own (tavlero-web.so beside the program): the module is loaded in the event loop's turn after the
// panel's first paint, so that the table's first frame and its memory until then do not carry the
// engine. Until the page is there, and for good when the module is missing, the panel shows the
// page's address as a link that opens the page in the user's browser.

#include <QLibrary>
#include <QString>
#include <QUrl>
#include <QWidget>

namespace tavlero {

class ShellOpen;

class CWebView : public QWidget {
public:
    static constexpr int kControlId = 12234;

    // Pages open through the shell; modulePath is the web module's file.
    CWebView(QWidget* parent, ShellOpen& shell, QString modulePath = ModuleBesideProgram());

    // The lobby's advertisement address followed by "?type=%d&subtype=%d&roomid=%d".
    static QString AdvertisementAddress(const QString& base, int gameType, int subtype, int room);
    static QString ModuleBesideProgram();
    void Navigate(const QString& address);
    QString Address() const { return m_address; }
    // Opens the page in the browser; false when there is none or it is not a web page.
    bool OpenPage();
    // The web engine's view of the page, once the module has made it.
    QWidget* Page() const { return m_page; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void LoadPage();

    ShellOpen& m_shell;
    QString m_modulePath;
    QString m_address;
    bool m_pageAsked = false;
    QLibrary m_module;         // never unloaded: the page's code lives there
    QWidget* m_page = nullptr; // child
};

} // namespace tavlero
