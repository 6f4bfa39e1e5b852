// The main of every screen test program: one X server for the whole program, or every test skipped.

#include "tests/support/qt_app.h"
#include "tests/xserver/x_server.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

namespace {

class NoXServer final : public ::testing::Environment {
public:
    explicit NoXServer(std::string reason) : m_reason(std::move(reason)) {}
    void SetUp() override { GTEST_SKIP() << "no X server for the screen tests: " << m_reason; }

private:
    std::string m_reason;
};

} // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    tavlero::test::XServer server;
    if (!server.Start()) {
        ::testing::AddGlobalTestEnvironment(new NoXServer(server.Failure().toStdString()));
        return RUN_ALL_TESTS();
    }
    // A plain window manager places and stacks the windows as on a player's desktop; without one the
    // windows stand where they ask to.
    server.StartWindowManager();
    // Before the application object: it connects to the display it finds in the environment.
    qputenv("DISPLAY", server.Display().toLocal8Bit());
    qputenv("QT_QPA_PLATFORM", "xcb");
    qunsetenv("WAYLAND_DISPLAY");
    tavlero::test::XServer::SetCurrent(&server);
    tavlero::test::EnsureQtApp();
    const int result = RUN_ALL_TESTS();
    // The application goes while its server is there: a display that vanishes under a connection
    // ends the program with an error of its own.
    delete QCoreApplication::instance();
    tavlero::test::XServer::SetCurrent(nullptr);
    return result;
}
