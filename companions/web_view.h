#pragma once
// The advertisement panel. No web engine is available to the table, so the panel shows the page's
// address as a link and opens the page in the user's browser when it is clicked.

#include <QString>
#include <QUrl>
#include <QWidget>

namespace tavlero {

class ShellOpen;

class CWebView : public QWidget {
public:
    static constexpr int kControlId = 12234;

    // Pages open through the shell.
    CWebView(QWidget* parent, ShellOpen& shell);

    // The lobby's advertisement address followed by "?type=%d&subtype=%d&roomid=%d".
    static QString AdvertisementAddress(const QString& base, int gameType, int subtype, int room);
    void Navigate(const QString& address);
    QString Address() const { return m_address; }
    // Opens the page in the browser; false when there is none or it is not a web page.
    bool OpenPage();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    ShellOpen& m_shell;
    QString m_address;
};

} // namespace tavlero
