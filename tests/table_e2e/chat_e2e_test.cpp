// The chat through the real game server: lines typed into the table window's input reach the others at
// the table with the speaker's prefix and come back to the window itself from the server, a watcher's
// line carries "[旁观]", a dropped opponent is told in the chat and makes the close box ask, and the
// reconnection after the server went away and came back is told in the chat.
//
// The window under test is the whole table window (seat 0, alice). Bob in seat 1 and Carol watching are
// protocol peers on their own sockets, each with a chat panel of its own (the real control) that shows
// what the server sends them.

#include "protocol/connection/message_rev.h"
#include "protocol/tcp/tcp_socket_control.h"
#include "protocol/message_types.h"
#include "tests/companions/chat_fixture.h"
#include "tests/support/received_envelope.h"
#include "tests/support/virtual_clock.h"
#include "tests/table_e2e/e2e_processes.h"
#include "tests/table_e2e/protocol_peer.h"
#include "tests/view/view_fixture.h"

#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace tavlero::test {
namespace {

constexpr std::int16_t kTable = 1;

// A peer's way out for its chat panel.
class PeerOutgoing final : public ChatOutgoing {
public:
    explicit PeerOutgoing(ProtocolPeer& peer) : m_peer(peer) {}
    bool CanChat() const override { return !m_peer.Closed(); }
    void SendChat(std::span<const std::uint8_t> body) override { m_peer.Send(MSG_CHAT, body); }

private:
    ProtocolPeer& m_peer;
};

// Somebody else at the table: his socket and his chat panel.
class ChatPeer {
public:
    ChatPeer(std::uint32_t id, std::uint16_t port, std::int16_t seat, std::int16_t watchno)
        : peer(E2eProtocol()), outgoing(peer) {
        people.localId = id;
        view = std::make_unique<CBaseChatView>(
            nullptr, ChatViewPorts{chat.factory, chat.people, outgoing, chat.prompter, QString()});
        view->resize(360, 200);
        view->Create();
        connected = peer.Connect(port) && peer.Login(id, kTable, seat, watchno);
    }
    // What the server sent him so far goes to his panel.
    void Show() {
        while (const auto m = peer.Expect(MSG_CHAT, 0)) {
            if (const auto message = test::EnvelopeOf(m->type, m->body)) {
                view->OnServerMessage(*message);
            }
        }
    }
    CChatControlWidget& Control() { return *static_cast<CChatControlWidget*>(view->Chat().ControlWindow()); }

    ChatFixture chat; // the people at the table as he knows them, and his panel's control
    FakeChatPeople& people = chat.people;
    ProtocolPeer peer;
    PeerOutgoing outgoing;
    std::unique_ptr<CBaseChatView> view;
    bool connected = false;
};

class ChatE2e : public ::testing::Test {
protected:
    void SetUp() override {
        EnsureQtApp();
        server = std::make_unique<ServerProcess>(dir.path(), QStringLiteral("[default]\nmove_time=40\n"));
        for (const auto& [id, name, nick] :
             {std::tuple{1001, "alice", "白方小艾"}, std::tuple{1002, "bob", "黑方小波"},
              std::tuple{1003, "carol", "小卡"}}) {
            ASSERT_TRUE(server->AddUser(id, QString::fromUtf8(name), QString::fromUtf8(nick)));
        }
        port = server->Start();
        ASSERT_NE(port, 0) << server->Log().toStdString();

        ViewCase c;
        c.protocol = E2eProtocol();
        window = std::make_unique<ViewTable>(c, &socket);
        TableContext& t = window->context();
        t.Lobby.serverAddress = "127.0.0.1";
        t.Lobby.serverPort = static_cast<std::int16_t>(port);
        t.Lobby.tableNumber = kTable;
        t.Lobby.roomNumber = 1;
        window->frame->Connection().ConnectToServer();
        ASSERT_TRUE(Until([&] { return window->env.protocol().HandshakeDone; }))
            << "the window did not log in";
    }
    void TearDown() override {
        if (HasFailure() && server) {
            server->Stop();
            std::fprintf(stderr, "--- server log ---\n%s\n", server->Log().toUtf8().constData());
        }
    }

    // Real sockets, table time standing still unless a test moves it.
    bool Until(const std::function<bool()>& done, int ms = kE2eWaitMs) {
        QElapsedTimer real;
        real.start();
        while (!done() && real.elapsed() < ms) {
            QApplication::processEvents(QEventLoop::AllEvents, 5);
            window->env.clock().advance(0);
        }
        return done();
    }
    // Table time passes a second at a time, with the network looked at in between.
    void Pass(int ms) {
        for (int t = 0; t < ms; t += 1000) {
            window->env.clock().advance(1000);
            QApplication::processEvents(QEventLoop::AllEvents, 5);
        }
    }
    QStringList WindowLines() { return window->chatControl().Lines(); }
    void TypeIntoWindow(const QString& text) {
        QLineEdit* input = window->chatControl().Input();
        input->setFocus();
        // A key at a time, as typed (through an input method for the Chinese ones).
        for (const QChar ch : text) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
            QApplication::sendEvent(input, &press);
        }
        QTest::keyClick(input, Qt::Key_Return);
    }

    QTemporaryDir dir;
    std::unique_ptr<ServerProcess> server;
    std::uint16_t port = 0;
    VirtualClock socketTimers; // the connect timeout; no attempt here waits for it
    TcpSocketControl socket{socketTimers};
    std::unique_ptr<ViewTable> window;
};

TEST_F(ChatE2e, LinesTravelThroughTheServerWithTheSpeakersPrefix) {
    ChatPeer bob(1002, port, 1, -1);
    ChatPeer carol(1003, port, 0, 0); // watching seat 0
    ASSERT_TRUE(bob.connected && carol.connected);

    TypeIntoWindow(QStringLiteral("你好 bob, good luck"));
    const QString line = QStringLiteral("白方小艾(alice)说：你好 bob, good luck");
    EXPECT_FALSE(WindowLines().contains(line)); // not before the server sends it back
    ASSERT_TRUE(Until([&] {
        bob.Show();
        return bob.Control().Lines().contains(line);
    })) << bob.Control().Lines().join('\n').toStdString();
    ASSERT_TRUE(Until([&] { return WindowLines().contains(line); }));
    EXPECT_TRUE(window->chatControl().Input()->text().isEmpty());

    // The watcher types into his own panel; the window shows his line with the watcher's mark.
    carol.Control().Input()->setText(QStringLiteral("加油！"));
    QTest::keyClick(carol.Control().Input(), Qt::Key_Return);
    const QString watcherLine = QStringLiteral("小卡(carol[旁观])说：加油！");
    ASSERT_TRUE(Until([&] { return WindowLines().contains(watcherLine); }))
        << WindowLines().join('\n').toStdString();
    ASSERT_TRUE(Until([&] {
        bob.Show();
        return bob.Control().Lines().contains(watcherLine);
    }));
    window->Save(window->Shot(), "chat-through-the-server");
}

TEST_F(ChatE2e, ADroppedOpponentIsToldAndTheCloseBoxAsks) {
    ChatPeer bob(1002, port, 1, -1);
    ASSERT_TRUE(bob.connected);
    bob.peer.Abort();
    ASSERT_TRUE(Until([&] { return WindowLines().contains(QStringLiteral("bob断线了，请稍候……")); }))
        << WindowLines().join('\n').toStdString();
    EXPECT_TRUE(window->context().OpponentDropped);

    bool closed = false;
    window->frame->SetClosedHandler([&closed] { closed = true; });
    window->env.prompter().answerBox(platform::Answer::Cancel);
    QTest::mouseClick(&window->view(), Qt::LeftButton, Qt::NoModifier,
                      window->view().ButtonRect(CMainView::kClose).center());
    Until([] { return false; }, 200);
    ASSERT_FALSE(window->env.prompter().texts().isEmpty());
    EXPECT_EQ(window->env.prompter().texts().back(), QStringLiteral("对方断线了，您确定不再等待一会了么？"));
    EXPECT_FALSE(closed);
}

// Back in his kept seat, the opponent is said to have come in once more, and the table no longer waits
// for him.
TEST_F(ChatE2e, AnOpponentBackInHisSeatIsToldOnce) {
    const QString entered = QStringLiteral("bob 进来了!");
    // What the server sends on an arrival goes out together; a while after the first line, the rest is in.
    const auto settled = [&](qsizetype least) {
        const bool in = Until([&] { return WindowLines().count(entered) >= least; });
        Until([] { return false; }, 500);
        return in;
    };
    auto bob = std::make_unique<ChatPeer>(1002, port, 1, -1);
    ASSERT_TRUE(bob->connected);
    ASSERT_TRUE(settled(1)) << WindowLines().join('\n').toStdString();
    const auto before = WindowLines().count(entered);
    bob->peer.Abort();
    ASSERT_TRUE(Until([&] { return window->context().OpponentDropped; }));
    bob = std::make_unique<ChatPeer>(1002, port, 1, -1);
    ASSERT_TRUE(bob->connected);
    ASSERT_TRUE(settled(before + 1)) << WindowLines().join('\n').toStdString();
    EXPECT_FALSE(window->context().OpponentDropped);
    EXPECT_EQ(WindowLines().count(entered), before + 1) << WindowLines().join('\n').toStdString();
}

TEST_F(ChatE2e, AReconnectionIsToldInTheChat) {
    server->Stop();
    // The silence watchdog notices, tries again and fails while the server is away ...
    Pass(CFrameConnection::kSilenceMs + 1000);
    ASSERT_TRUE(Until([&] { return WindowLines().contains(QStringLiteral("没能成功连上游戏服务器！！")); }))
        << WindowLines().join('\n').toStdString();
    EXPECT_TRUE(WindowLines().contains(QStringLiteral("正在断线重连，请稍后……")));
    // ... and gets in again once it is back on the same port.
    ASSERT_EQ(server->Start(port), port) << server->Log().toStdString();
    ASSERT_TRUE(Until([&] {
        Pass(1000);
        return window->env.protocol().HandshakeDone && window->context().ConnectionDown == 0;
    })) << WindowLines().join('\n').toStdString();
    window->Save(window->Shot(), "chat-after-reconnecting");
}

} // namespace
} // namespace tavlero::test
