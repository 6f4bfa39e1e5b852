#pragma once
// A real X server for the tests that must see what a player sees: what a window's shape, mask or
// transparency does only shows on a real server, never in an offscreen picture. Xvfb picks a free display
// number itself (-displayfd), so tests run side by side; it has no compositor, as many desktops have
// none. The screen tests' main (xserver_main.cpp) starts one for the whole test program, points DISPLAY
// and QT_QPA_PLATFORM=xcb at it before the application object exists, and skips every test when there is
// no Xvfb on the machine.

#include <QImage>
#include <QPoint>
#include <QProcess>
#include <QString>
#include <functional>

namespace tavlero::test {

class XServer {
public:
    XServer() = default;
    ~XServer();
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;

    // Starts Xvfb with one screen of that size and depth 24; false, with the reason in Failure(), when
    // there is no Xvfb or it did not come up.
    bool Start(int width = 1280, int height = 800);
    // A plain window manager on the server (openbox: no compositor); false when there is none.
    bool StartWindowManager();
    QString Display() const { return m_display; }
    QString Failure() const { return m_failure; }

    // The one server of the test program, once main has started it.
    static XServer* Current();
    static void SetCurrent(XServer* server);

private:
    QProcess m_server;
    QProcess m_windowManager;
    QString m_display;
    QString m_failure;
};

// A compositing manager (xcompmgr) on the program's server while it lives, for the tests of what a
// desktop with one shows; Running() is false where the machine has none.
class Compositor {
public:
    Compositor();
    ~Compositor();
    Compositor(const Compositor&) = delete;
    Compositor& operator=(const Compositor&) = delete;
    bool Running() const { return m_process.state() == QProcess::Running; }

private:
    QProcess m_process;
};

// The whole screen as the X server shows it, other programs' windows included.
QImage GrabScreen();
// The colour of one pixel of the screen.
QRgb ScreenPixel(QPoint at);
// Runs the event loop until the condition holds or the time is up. The X server and other programs work
// on their own time, so this waits in real time; it asserts nothing about how long that took.
bool WaitUntil(const std::function<bool()>& condition, int mostMs = 5000);
// Two colours within a small distance per channel (the server keeps 24 bits, a picture may be scaled).
bool Near(QRgb a, QRgb b, int tolerance = 8);

} // namespace tavlero::test
