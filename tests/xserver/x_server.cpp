/*
 * Runs the helper programs of the screen tests as child processes and reads back what the screen
 * shows. The server comes first: its start yields the display name that the window manager and the
 * compositor then get as DISPLAY in their own environments. A compositor finds that name through
 * the shared current-server pointer, so the pointer must be set before one is built. The
 * destructors end the processes again, while the free functions grab pixels through the Qt
 * application's primary screen.
 */
#include "tests/xserver/x_server.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QStandardPaths>
#include <QThread>
#include <cstdlib>

namespace tavlero::test {
namespace {

// Not owned: whoever sets it must reset it before the server object goes.
XServer* g_current = nullptr;

// Asks politely first and kills only after three seconds, so a stuck process holds up the caller
// for about six seconds at most. A process that was never started returns at once.
void Stop(QProcess& process) {
    if (process.state() == QProcess::NotRunning) {
        return;
    }
    process.terminate();
    if (!process.waitForFinished(3000)) {
        process.kill();
        process.waitForFinished(3000);
    }
}

} // namespace

XServer::~XServer() {
    // The window manager is a client of the server, so it goes first, while its display still
    // exists.
    Stop(m_windowManager);
    Stop(m_server);
}

bool XServer::Start(int width, int height) {
    const QString program = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    if (program.isEmpty()) {
        m_failure = QStringLiteral("Xvfb is not installed (Debian package xvfb)");
        return false;
    }
    // -displayfd 1: the server takes the first free display number and writes it to standard output
    // once it accepts connections.
    m_server.setProgram(program);
    m_server.setArguments({QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                           QStringLiteral("0"), QStringLiteral("%1x%2x24").arg(width).arg(height),
                           QStringLiteral("-nolisten"), QStringLiteral("tcp"), QStringLiteral("-noreset")});
    m_server.setProcessChannelMode(QProcess::SeparateChannels);
    m_server.start();
    if (!m_server.waitForStarted(5000)) {
        m_failure = QStringLiteral("Xvfb did not start: ") + m_server.errorString();
        return false;
    }
    QByteArray number;
    const QDeadlineTimer deadline(15000);
    // The number can arrive in pieces, so only the newline proves it complete: "1" followed by
    // "2\n" is display 12, not 1. The loop also ends when the server exits early, without sitting
    // out the 15 seconds.
    while (!number.contains('\n') && !deadline.hasExpired() && m_server.state() == QProcess::Running) {
        m_server.waitForReadyRead(100);
        number += m_server.readAllStandardOutput();
    }
    bool ok = false;
    const int display = number.trimmed().toInt(&ok);
    if (!ok) {
        m_failure = QStringLiteral("Xvfb named no display: ") +
                    QString::fromLocal8Bit(m_server.readAllStandardError());
        Stop(m_server);
        return false;
    }
    m_display = QStringLiteral(":%1").arg(display);
    return true;
}

bool XServer::StartWindowManager() {
    const QString program = QStandardPaths::findExecutable(QStringLiteral("openbox"));
    // The display name stays empty until Start has succeeded, so calling this earlier returns
    // false.
    if (program.isEmpty() || m_display.isEmpty()) {
        return false;
    }
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), m_display);
    m_windowManager.setProcessEnvironment(env);
    m_windowManager.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_windowManager.setStandardOutputFile(QProcess::nullDevice());
    m_windowManager.start(program, {QStringLiteral("--sm-disable")});
    return m_windowManager.waitForStarted(5000);
}

Compositor::Compositor() {
    const QString program = QStandardPaths::findExecutable(QStringLiteral("xcompmgr"));
    if (program.isEmpty() || XServer::Current() == nullptr) {
        return;
    }
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), XServer::Current()->Display());
    m_process.setProcessEnvironment(env);
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process.setStandardOutputFile(QProcess::nullDevice());
    m_process.start(program, {});
    m_process.waitForStarted(5000);
}

Compositor::~Compositor() {
    Stop(m_process);
}

XServer* XServer::Current() {
    return g_current;
}

void XServer::SetCurrent(XServer* server) {
    g_current = server;
}

QImage GrabScreen() {
    QScreen* screen = QGuiApplication::primaryScreen();
    return screen != nullptr ? screen->grabWindow(0).toImage().convertToFormat(QImage::Format_RGB32)
                             : QImage();
}

QRgb ScreenPixel(QPoint at) {
    QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr) {
        return 0;
    }
    const QImage pixel = screen->grabWindow(0, at.x(), at.y(), 1, 1).toImage();
    // Alpha is forced to opaque for a pixel that was read, so black gives 0xFF000000 while a
    // failed grab gives 0.
    return pixel.isNull() ? 0 : pixel.pixel(0, 0) | 0xFF000000u;
}

bool WaitUntil(const std::function<bool()>& condition, int mostMs) {
    const QDeadlineTimer deadline(mostMs);
    // The condition is tested before the deadline, so it is checked at least once even with a
    // limit of 0, and once more after the last sleep.
    while (!condition()) {
        if (deadline.hasExpired()) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(10);
    }
    return true;
}

// The limit is inclusive: with 8, channel values 100 and 108 match but 100 and 109 do not. Alpha
// is not compared.
bool Near(QRgb a, QRgb b, int tolerance) {
    return std::abs(qRed(a) - qRed(b)) <= tolerance && std::abs(qGreen(a) - qGreen(b)) <= tolerance &&
           std::abs(qBlue(a) - qBlue(b)) <= tolerance;
}

} // namespace tavlero::test
