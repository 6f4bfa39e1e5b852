// The socket control over real loopback sockets, and its proxy handshakes as bytes.

#include "protocol/tcp/proxy_handshake.h"
#include "protocol/tcp/tcp_socket_control.h"
#include "tests/connection/socket_test_support.h"
#include "tests/support/qt_app.h"
#include "tests/support/virtual_clock.h"

#include <QThread>
#include <gtest/gtest.h>
#include <sys/socket.h>

namespace tavlero::test {
namespace {

// Drives a socket control against peers on the loopback interface, then feeds the proxy handshake
// plain byte lists with no socket at all. In the socket tests, calls go into control and its
// reports land in log, usually only once the Qt event loop has run, while the connect timeout
// follows the virtual clock in timers. The handshake tests keep one order: Start gives the first
// request, Feed takes the proxy's bytes and puts the next request into reply, and TakeLeftover
// hands over what came after the handshake.
class TcpControlTest : public ::testing::Test {
protected:
    TcpControlTest() {
        EnsureQtApp();
        control.SetListener(&log);
    }
    // As the table passes it: the port is a signed 16-bit value widened with its sign.
    static std::int32_t Widened(std::uint16_t port) { return static_cast<std::int16_t>(port); }

    // Declared before control, which is built from it, so the clock exists first and is destroyed
    // later.
    VirtualClock timers;
    TcpSocketControl control{timers};
    EventLog log;
};

TEST_F(TcpControlTest, DeliversExactlyTheSizeAskedForHoweverTheBytesArrive) {
    LoopbackPeer peer;
    // A port above 32767 goes in negative, 50000 as -15536, and must still reach the peer.
    control.Connect("127.0.0.1", Widened(peer.port()));
    EXPECT_TRUE(log.connected.empty()) << "no event from inside Connect";
    // The two ends learn of the connection separately, so both are awaited before peer.client is
    // used.
    ASSERT_TRUE(WaitFor([&] { return !log.connected.empty() && peer.client != nullptr; }));
    ASSERT_EQ(log.connected, std::vector<std::int16_t>{1});

    // An ASSERT inside the helper only leaves the helper; this wrapper ends the test as well. The
    // sizes add up to 300 bytes.
    ASSERT_NO_FATAL_FAILURE(ExpectDeliveredInTheSizesAskedFor(control, log, peer, {32, 5, 100, 1, 162}));

    const std::vector<std::uint8_t> out{9, 8, 7};
    EXPECT_EQ(control.SendData(out), 3);
    ASSERT_TRUE(WaitFor([&] { return peer.received.size() == 3; }));
    EXPECT_EQ(peer.received, QByteArray("\x09\x08\x07", 3));
}

TEST_F(TcpControlTest, AFailedAttemptReportsZeroOnceAndLaterFromTheEventLoop) {
    quint16 closedPort = 0;
    {
        // Port 0 lets the system choose a free port. Leaving the block closes the listener, so the
        // number then belongs to a port where a connection is refused.
        QTcpServer gone;
        gone.listen(QHostAddress::LocalHost, 0);
        closedPort = gone.serverPort();
    }
    control.Connect("127.0.0.1", closedPort);
    ASSERT_TRUE(WaitFor([&] { return !log.connected.empty(); }));
    control.Connect("", 5000); // no address
    // No event loop has run since Connect, so even an attempt that fails at once must hold its
    // report back.
    EXPECT_EQ(log.connected.size(), 1u);
    ASSERT_TRUE(WaitFor([&] { return log.connected.size() == 2; }));
    EXPECT_EQ(log.connected, (std::vector<std::int16_t>{0, 0}));
    EXPECT_EQ(control.SendData(std::vector<std::uint8_t>{1}), 0) << "nothing goes out unconnected";
}

TEST_F(TcpControlTest, DisconnectAbandonsTheAttemptInHandWithoutAnEvent) {
    LoopbackPeer peer;
    // The port goes in unsigned here, so a high port is taken in this form as well as
    // sign-extended.
    control.Connect("127.0.0.1", peer.port());
    control.Disconnect();
    control.Connect("127.0.0.1", peer.port());
    ASSERT_TRUE(WaitFor([&] { return !log.connected.empty(); }));
    // The first attempt may have reached the peer, but only the second one reports.
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_EQ(log.connected, std::vector<std::int16_t>{1});
    EXPECT_THROW(control.SetReceiveSize(40000), SocketControlError) << "more than a message can hold";
    EXPECT_THROW(control.SetReceiveSize(0), SocketControlError);
    EXPECT_THROW(control.SendData(std::vector<std::uint8_t>(40000, 1)), SocketControlError);
    EXPECT_THROW(control.SendData({}), SocketControlError);
}

// Closes the peer's end with a reset instead of an orderly close.
void ResetConnection(QTcpSocket& socket) {
    // Lingering on with a time of zero makes close drop the connection with a reset. It must be
    // set before the close.
    const linger hard{1, 0};
    ::setsockopt(static_cast<int>(socket.socketDescriptor()), SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
    socket.close();
}

TEST_F(TcpControlTest, ASendIntoAConnectionThePeerHasResetTakesNothingAndClosesIt) {
    LoopbackPeer peer;
    control.Connect("127.0.0.1", Widened(peer.port()));
    ASSERT_TRUE(WaitFor([&] { return !log.connected.empty() && peer.client != nullptr; }));
    ASSERT_EQ(control.SendData(std::vector<std::uint8_t>{1, 2}), 2);
    ASSERT_TRUE(WaitFor([&] { return peer.received.size() == 2; }));
    ResetConnection(*peer.client);
    // The reset reaches our side before the next call, with no event loop between.
    QThread::msleep(50);
    // The control has had no event to tell it of the reset, so this call has to find out by
    // itself.
    EXPECT_EQ(control.SendData(std::vector<std::uint8_t>{3}), 0);
    EXPECT_FALSE(control.IsConnected());
    EXPECT_EQ(control.SendData(std::vector<std::uint8_t>{4}), 0) << "a closed connection takes nothing";
    // What the control cannot carry at all is a failed call, and raises.
    EXPECT_THROW(control.SendData(std::vector<std::uint8_t>(32768, 0)), SocketControlError);
    // The connection is already closed here, yet an impossible size still throws instead of
    // returning 0, so the two outcomes stay distinct.
    EXPECT_THROW(control.SendData(std::vector<std::uint8_t>{}), SocketControlError);
}

TEST_F(TcpControlTest, AnAttemptThatHangsFailsWhenTheVirtualClockReachesTheTimeout) {
    // A proxy that accepts the connection and never answers the handshake.
    LoopbackPeer proxy;
    control.SetConnectTimeout(5000);
    control.UseProxy(2, "127.0.0.1", Widened(proxy.port()));
    control.Connect("game.example", 6100);
    // The greeting travels in real time but uses up none of the timeout, which moves only with
    // advance.
    ASSERT_TRUE(WaitFor([&] { return proxy.received.size() == 3; })) << "the SOCKS5 greeting";
    timers.advance(4999);
    // Gives a report that came too early the chance to show itself before the check.
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_TRUE(log.connected.empty());
    timers.advance(1);
    // No event loop runs after the last advance: 4999 + 1 reaches 5000 and the report comes from
    // within that call.
    EXPECT_EQ(log.connected, std::vector<std::int16_t>{0});
    EXPECT_FALSE(control.LastError().isEmpty());
    timers.advance(60000);
    EXPECT_EQ(log.connected.size(), 1u) << "one report per attempt";
}

// --- The proxy handshakes, byte for byte --------------------------------------------------------------

std::vector<std::uint8_t> B(std::initializer_list<int> bytes) {
    std::vector<std::uint8_t> out;
    for (int b : bytes) {
        // Only the low eight bits are kept, so the lists must stay within 0 to 255.
        out.push_back(static_cast<std::uint8_t>(b));
    }
    return out;
}

// A QByteArray made from a bare literal stops at its first zero byte, so messages containing zeros
// need the list form above.
std::vector<std::uint8_t> B(const QByteArray& bytes) {
    return {bytes.begin(), bytes.end()};
}

TEST(ProxyHandshake, Socks4AsksForTheIpv4TargetAndKeepsWhatFollowsTheGrant) {
    ProxyHandshake h({ProxyKind::kSocks4, "127.0.0.1", 0x1F90, 0x7F000001, {}, {}});
    // Version 4, command 1, the port with its high byte first, the four address bytes, and a zero
    // ending the empty user name.
    EXPECT_EQ(h.Start(), B({4, 1, 0x1F, 0x90, 127, 0, 0, 1, 0}));
    std::vector<std::uint8_t> reply;
    EXPECT_EQ(h.Feed(B({0, 90, 0, 0}), reply), ProxyHandshake::Status::kNeedMore);
    // The answer is eight bytes long: four came before, four complete it here, and the fifth
    // already belongs to the tunnel.
    EXPECT_EQ(h.Feed(B({0, 0, 0, 0, 0xAB}), reply), ProxyHandshake::Status::kDone);
    EXPECT_TRUE(reply.empty());
    EXPECT_EQ(h.TakeLeftover(), B({0xAB}));

    ProxyHandshake refused({ProxyKind::kSocks4, "127.0.0.1", 1, 1, {}, {}});
    refused.Start();
    EXPECT_EQ(refused.Feed(B({0, 91, 0, 0, 0, 0, 0, 0}), reply), ProxyHandshake::Status::kFailed);
}

TEST(ProxyHandshake, Socks5WithLoginSendsTheCredentialsAndReportsARefusalWithoutThem) {
    ProxyHandshake h({ProxyKind::kSocks5Login, "game.example", 6100, 0, "tv", "s3cret"});
    // One method is offered, number 2 for a login; without a login it is 0, as in the next test.
    EXPECT_EQ(h.Start(), B({5, 1, 2}));
    std::vector<std::uint8_t> reply;
    EXPECT_EQ(h.Feed(B({5, 2}), reply), ProxyHandshake::Status::kNeedMore);
    // Each text follows its length byte. A text beginning with a hex digit would be swallowed by
    // the escape before it.
    EXPECT_EQ(reply, B(QByteArray("\x01\x02tv\x06s3cret")));
    reply.clear();
    EXPECT_EQ(h.Feed(B({1, 1}), reply), ProxyHandshake::Status::kFailed);
    EXPECT_EQ(QString(h.FailureReason()).contains("s3cret"), false);
    EXPECT_STREQ(h.FailureReason(), "the SOCKS5 proxy refused the login");
}

TEST(ProxyHandshake, Socks5ConnectsByNameOneByteAtATime) {
    ProxyHandshake h({ProxyKind::kSocks5, "game.example", 6100, 0, {}, {}});
    EXPECT_EQ(h.Start(), B({5, 1, 0}));
    const auto answer = B({5, 0, /*reply*/ 5, 0, 0, 1, 10, 0, 0, 1, 0x17, 0xD4, /*server*/ 0x42});
    std::vector<std::uint8_t> reply;
    ProxyHandshake::Status status = ProxyHandshake::Status::kNeedMore;
    for (std::uint8_t b : answer) {
        // The final byte is fed after the handshake is done: the status must stay kDone and the
        // byte must be kept.
        status = h.Feed(std::span(&b, 1), reply);
    }
    EXPECT_EQ(status, ProxyHandshake::Status::kDone);
    std::vector<std::uint8_t> connect = B({5, 1, 0, 3, 12});
    const QByteArray name("game.example");
    connect.insert(connect.end(), name.begin(), name.end());
    connect.insert(connect.end(), {0x17, 0xD4});
    // Reply is not cleared between the calls, so this also shows that the request went out exactly
    // once.
    EXPECT_EQ(reply, connect);
    EXPECT_EQ(h.TakeLeftover(), B({0x42}));
}

// A name travels behind one length byte: a longer one would be cut to its length modulo 256 and the rest
// of it read by the proxy as the port and the tunnel's first bytes.
TEST(ProxyHandshake, Socks5RefusesANameItsLengthByteCannotCount) {
    const QString longest(255, 'a');
    for (const ProxyKind kind : {ProxyKind::kSocks5, ProxyKind::kSocks5Login}) {
        ProxyHandshake fits({kind, longest, 6100, 0, "tv", "pw"});
        EXPECT_FALSE(fits.Start().empty());
        // The limit counts UTF-8 bytes, not characters: 100 characters of three bytes each make
        // 300 and are refused.
        for (const QString& name :
             {longest + 'a', QString(100, QChar(0x4E2D)) /* 300 bytes in UTF-8 */, QString()}) {
            ProxyHandshake h({kind, name, 6100, 0, "tv", "pw"});
            EXPECT_TRUE(h.Start().empty()) << name.size();
            EXPECT_EQ(h.status(), ProxyHandshake::Status::kFailed);
            EXPECT_STREQ(h.FailureReason(), "the server name cannot be written into a SOCKS5 request");
        }
    }
}

TEST(ProxyHandshake, HttpConnectCarriesBasicLoginAndRefusesWhatCouldInjectHeaders) {
    ProxyHandshake h({ProxyKind::kHttpConnect, "10.0.0.2", 6100, 0, "tv", "pw"});
    const auto request = h.Start();
    EXPECT_EQ(
        QByteArray(reinterpret_cast<const char*>(request.data()), static_cast<qsizetype>(request.size())),
        QByteArray("CONNECT 10.0.0.2:6100 HTTP/1.1\r\nHost: 10.0.0.2:6100\r\n"
                   "Proxy-Authorization: Basic dHY6cHc=\r\n\r\n"));
    std::vector<std::uint8_t> reply;
    EXPECT_EQ(h.Feed(B(QByteArray("HTTP/1.0 200 Connection established\r\n\r\nxy")), reply),
              ProxyHandshake::Status::kDone);
    // The blank line ends the proxy's answer, and what follows belongs to the server.
    EXPECT_EQ(h.TakeLeftover(), B(QByteArray("xy")));

    ProxyHandshake wrong({ProxyKind::kHttpConnect, "10.0.0.2", 6100, 0, "tv", "bad"});
    wrong.Start();
    EXPECT_EQ(wrong.Feed(B(QByteArray("HTTP/1.1 407 Proxy Authentication Required\r\n\r\n")), reply),
              ProxyHandshake::Status::kFailed);

    // The line break would end the CONNECT line early and make the rest a header of its own.
    ProxyHandshake injected({ProxyKind::kHttpConnect, "a\r\nX-Evil: 1", 6100, 0, {}, {}});
    EXPECT_TRUE(injected.Start().empty());
    EXPECT_EQ(injected.status(), ProxyHandshake::Status::kFailed);

    ProxyHandshake endless({ProxyKind::kHttpConnect, "10.0.0.2", 6100, 0, {}, {}});
    endless.Start();
    // With no blank line in sight, one byte over the limit ends the wait.
    EXPECT_EQ(endless.Feed(std::vector<std::uint8_t>(ProxyHandshake::kMaxHttpAnswer + 1, 'a'), reply),
              ProxyHandshake::Status::kFailed);
}

} // namespace
} // namespace tavlero::test
