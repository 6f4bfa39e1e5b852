// The program's socket control loads the connection module for its first connection and not before,
// then behaves as the TCP control does; without the module every attempt fails from the event loop.

#include "protocol/lazy_connection/lazy_socket_control.h"
#include "tests/connection/socket_test_support.h"
#include "tests/support/qt_app.h"
#include "tests/support/virtual_clock.h"

#include <QFile>
#include <gtest/gtest.h>
#include <string>

namespace tavlero::test {
namespace {

bool ModuleMapped() {
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("tavlero-connection.so");
}

std::size_t Occurrences(const std::string& text, const std::string& what) {
    std::size_t count = 0;
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) {
        ++count;
    }
    return count;
}

class LazyControlTest : public ::testing::Test {
protected:
    explicit LazyControlTest(QString module = QStringLiteral(TAVLERO_CONNECTION_MODULE))
        : control(timers, std::move(module)) {
        EnsureQtApp();
        control.SetListener(&log);
    }

    VirtualClock timers;
    LazySocketControl control;
    EventLog log;
};

TEST_F(LazyControlTest, TheModuleComesWithTheFirstConnectAndCarriesTheWholeConnection) {
    control.Disconnect(); // the table's step before every attempt
    EXPECT_FALSE(control.loaded());
    EXPECT_FALSE(ModuleMapped());

    LoopbackPeer peer;
    EXPECT_TRUE(control.Connect(QStringLiteral("127.0.0.1"), peer.port()));
    EXPECT_TRUE(control.loaded());
    EXPECT_TRUE(ModuleMapped());
    EXPECT_TRUE(log.connected.empty()) << "no event from inside Connect";
    ASSERT_TRUE(WaitFor([&] { return !log.connected.empty() && peer.client != nullptr; }));
    ASSERT_EQ(log.connected, std::vector<std::int16_t>{1});

    // Received in exactly the sizes asked for, the next size set from inside each delivery.
    ASSERT_NO_FATAL_FAILURE(ExpectDeliveredInTheSizesAskedFor(control, log, peer, {4, 1, 37, 8}));

    const std::vector<std::uint8_t> out{1, 2, 3, 4, 5};
    EXPECT_EQ(control.SendData(out), 5);
    ASSERT_TRUE(WaitFor([&] { return peer.received.size() == 5; }));
    EXPECT_EQ(peer.received, QByteArray("\x01\x02\x03\x04\x05", 5));

    // After Disconnect nothing more arrives and nothing more goes out.
    control.Disconnect();
    peer.send(QByteArray(8, 'x'));
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_EQ(log.pieces.size(), 4u);
    EXPECT_EQ(control.SendData(out), 0);

    // The proxy calls reach the real control too: a proxy kind it does not know fails the attempt.
    control.UseProxy(9, QStringLiteral("127.0.0.1"), peer.port());
    EXPECT_FALSE(control.Connect(QStringLiteral("127.0.0.1"), peer.port()));
    ASSERT_TRUE(WaitFor([&] { return log.connected.size() == 2; }));
    EXPECT_EQ(log.connected.back(), 0);
}

class MissingModuleTest : public LazyControlTest {
protected:
    MissingModuleTest() : LazyControlTest(QStringLiteral("/nonexistent/tavlero-connection.so")) {}
};

TEST_F(MissingModuleTest, EveryAttemptFailsLaterAndTheReasonIsSaidOnce) {
    testing::internal::CaptureStderr();
    control.Disconnect();
    EXPECT_FALSE(control.Connect(QStringLiteral("127.0.0.1"), 5000));
    EXPECT_TRUE(log.connected.empty()) << "no event from inside Connect";
    QCoreApplication::processEvents();
    EXPECT_EQ(log.connected, std::vector<std::int16_t>{0});

    // An attempt abandoned by Disconnect or by the next Connect reports nothing.
    EXPECT_FALSE(control.Connect(QStringLiteral("127.0.0.1"), 5000));
    control.Disconnect();
    EXPECT_FALSE(control.Connect(QStringLiteral("127.0.0.1"), 5000));
    EXPECT_FALSE(control.Connect(QStringLiteral("127.0.0.1"), 5001));
    QCoreApplication::processEvents();
    EXPECT_EQ(log.connected, (std::vector<std::int16_t>{0, 0}));

    // Nothing goes out, as with no connection open; a count that cannot travel is still refused.
    control.UseProxy(1, QStringLiteral("127.0.0.1"), 1080);
    EXPECT_TRUE(control.SetReceiveSize(10));
    const std::vector<std::uint8_t> out{1, 2, 3};
    EXPECT_EQ(control.SendData(out), 0);
    EXPECT_THROW(control.SendData(std::vector<std::uint8_t>(40000)), SocketControlError);
    EXPECT_FALSE(control.loaded());

    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(Occurrences(said, "tavlero: no connection to the game server:"), 1u) << said;
    EXPECT_NE(said.find("/nonexistent/tavlero-connection.so"), std::string::npos) << said;
}

TEST_F(MissingModuleTest, AControlGoneBeforeItsReportLeavesNothingBehind) {
    testing::internal::CaptureStderr();
    EventLog gone;
    {
        LazySocketControl shortLived(timers, QStringLiteral("/nonexistent/tavlero-connection.so"));
        shortLived.SetListener(&gone);
        EXPECT_FALSE(shortLived.Connect(QStringLiteral("127.0.0.1"), 5000));
    }
    QCoreApplication::processEvents();
    EXPECT_TRUE(gone.connected.empty());
    testing::internal::GetCapturedStderr();
}

} // namespace
} // namespace tavlero::test
