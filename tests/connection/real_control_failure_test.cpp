// The control's failures as the table meets them over a real socket: a connected event whose login
// cannot be written still arms the login watchdog, and a send into a connection the peer has reset
// costs the line, never the caller.

#include "protocol/chat_body.h"
#include "protocol/connection/communication_layer.h"
#include "protocol/tcp/tcp_socket_control.h"
#include "tests/connection/connection_fixture.h"
#include "tests/connection/socket_test_support.h"

#include <QThread>
#include <gtest/gtest.h>
#include <sys/socket.h>

namespace tavlero::test {
namespace {

// Closes the peer's end with a reset instead of an orderly close.
void ResetConnection(QTcpSocket& socket) {
    const linger hard{1, 0};
    ::setsockopt(static_cast<int>(socket.socketDescriptor()), SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
    socket.close();
}

class RealControlFailure : public ::testing::Test {
protected:
    RealControlFailure() {
        t.context().Lobby.serverAddress = "127.0.0.1";
        t.context().Lobby.serverPort = static_cast<std::int16_t>(peer.port());
        people.add({1001, "alice", "Alice", 0, -1});
        people.myId = 1001;
    }

    TestTable t; // first: the application object comes with it
    TableLink link{t.context(), ConnectionTestSettings()};
    LoopbackPeer peer;
    FakePeople people;
    RecordingHost host;
    TcpSocketControl control{t.clock()};
    CFrameConnection frame{t.context(), link.state, control, link.outgoing, people, host};
};

TEST_F(RealControlFailure, ASendIntoAResetConnectionEndsTheLineQuietly) {
    frame.ConnectToServer();
    ASSERT_TRUE(WaitFor([&] { return control.IsConnected() && !peer.received.isEmpty(); })) << "the login";
    ResetConnection(*peer.client);
    QThread::msleep(50); // the reset arrives; no event loop runs before the send
    ChatBody chat;
    chat.senderId = 1001;
    chat.text = "hello";
    EXPECT_NO_THROW(link.outgoing.SendRaw(MSG_CHAT, chat.Encode()));
    EXPECT_FALSE(control.IsConnected());
}

TEST_F(RealControlFailure, AConnectedEventWhoseLoginCannotBeWrittenStillArmsTheLoginWatchdog) {
    // A SOCKS4 proxy that grants the connection and resets it in the same breath, so the login written
    // from inside the connected event fails.
    LoopbackPeer proxy;
    QObject::connect(&proxy.server, &QTcpServer::newConnection, [&] {
        QObject::connect(proxy.client, &QTcpSocket::readyRead, [&] {
            if (proxy.received.size() >= 9 && proxy.received.endsWith('\0')) {
                proxy.send(QByteArray("\x00\x5a\x00\x00\x00\x00\x00\x00", 8));
                ResetConnection(*proxy.client);
            }
        });
    });
    t.context().Lobby.useProxy = true;
    t.context().Lobby.proxyStyle = 0; // SOCKS4
    t.context().Lobby.proxyAddress = "127.0.0.1";
    t.context().Lobby.proxyPort = static_cast<std::int16_t>(proxy.port());
    frame.ConnectToServer();
    ASSERT_TRUE(WaitFor([&] { return t.clock().isActive(frame, CFrameConnection::kLoginTimer); }))
        << "the connected event did not finish";
    EXPECT_FALSE(control.IsConnected()) << "the write found the reset";
    EXPECT_EQ(t.context().ConnectionDown, 0);
}

} // namespace
} // namespace tavlero::test
