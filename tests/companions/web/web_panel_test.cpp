// The advertisement panel on the real web engine, through the module the table loads: a page served on
// loopback arrives with its title and text, the page cannot reach another service of this machine, a
// script cannot open the browser, and a link the user clicks goes to the shell's opener while the panel
// keeps its page.
#include "companions/shell_open.h"
#include "companions/web_view.h"
#include "tests/support/qt_app.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <gtest/gtest.h>
#include <unistd.h>

namespace tavlero {
namespace {

// Answers every request with the page; counts the connections it took.
class PageServer final : public QObject {
public:
    explicit PageServer(QByteArray page = {}) : m_page(std::move(page)) {
        m_server.listen(QHostAddress::LocalHost, 0);
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = m_server.nextPendingConnection()) {
                ++connections;
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    if (!socket->readAll().contains("\r\n\r\n")) {
                        return; // the request goes on; these pages ask nothing larger
                    }
                    socket->write(
                        "HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=utf-8\r\nContent-Length: " +
                        QByteArray::number(m_page.size()) + "\r\nConnection: close\r\n\r\n" + m_page);
                    socket->disconnectFromHost();
                });
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }
    quint16 port() const { return m_server.serverPort(); }
    void setPage(QByteArray page) { m_page = std::move(page); }
    int connections = 0;

private:
    QTcpServer m_server;
    QByteArray m_page;
};

TEST(WebPanel, ShowsTheServedPageAndSendsClickedLinksToTheBrowser) {
    // The engine's renderer draws in software here; as root, Chromium's sandbox cannot start.
    qputenv("QT_QUICK_BACKEND", "software");
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", geteuid() == 0 ? "--disable-gpu --no-sandbox" : "--disable-gpu");
    test::EnsureQtApp();
    PageServer neighbour; // another service of this machine
    const QByteArray probe = "http://127.0.0.1:" + QByteArray::number(neighbour.port());
    PageServer ads("<html><head><title>Tavlero advertisement</title></head><body style='margin:0'>"
                   "<p>Play draughts tonight</p>"
                   "<a id='out' href='https://ads.example/next' style='position:absolute;left:0;top:60px;"
                   "width:300px;height:60px;display:block;background:#fc0'>Next</a>"
                   "<img src='" +
                   probe +
                   "/picture.png'><img src='file:///etc/hostname'>"
                   "<script>window.open('https://ads.example/popup');"
                   "fetch('" +
                   probe +
                   "/fetch').catch(function(){}).finally(function(){"
                   "document.title = 'Tavlero advertisement, tried';});</script></body></html>");

    RecordingShellOpen shell;
    CWebView panel(nullptr, shell, QStringLiteral(TAVLERO_WEB_MODULE));
    panel.resize(400, 200);
    const QString address =
        CWebView::AdvertisementAddress(QStringLiteral("http://127.0.0.1:%1/ad").arg(ads.port()), 1, 1, 2);
    panel.Navigate(address);
    panel.show();
    // The module is loaded after the panel's first paint.
    EXPECT_EQ(panel.Page(), nullptr);
    QTRY_VERIFY_WITH_TIMEOUT(panel.Page() != nullptr, 5000);
    auto* view = panel.Page()->findChild<QWebEngineView*>();
    ASSERT_NE(view, nullptr);
    QTRY_COMPARE_WITH_TIMEOUT(view->title(), QStringLiteral("Tavlero advertisement, tried"), 60000);
    QString text;
    view->page()->toPlainText([&text](const QString& t) { text = t; });
    QTRY_VERIFY_WITH_TIMEOUT(text.contains(QStringLiteral("Play draughts tonight")), 10000);
    EXPECT_EQ(neighbour.connections, 0) << "the page reached another service of this machine";
    EXPECT_TRUE(shell.opened().empty()) << "a script opened the browser";

    QWidget* input = view->focusProxy();
    ASSERT_NE(input, nullptr);
    QTest::mouseClick(input, Qt::LeftButton, Qt::NoModifier, QPoint(150, 90));
    QTRY_COMPARE_WITH_TIMEOUT(shell.opened().size(), std::size_t{1}, 10000);
    EXPECT_EQ(shell.opened()[0], QUrl("https://ads.example/next"));
    EXPECT_EQ(view->url(), QUrl(address));
}

} // namespace
} // namespace tavlero
