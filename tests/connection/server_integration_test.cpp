// The table's connection against the real game server over loopback: logging in, the handshake, the
// person list, the keep-alive, and reconnecting after the server was stopped and started again. Sockets
// are real; the table's watchdogs run on virtual time.

#include "protocol/chat_body.h"
#include "protocol/connection/communication_layer.h"
#include "protocol/tcp/tcp_socket_control.h"
#include "protocol/record_lists.h"
#include "tests/connection/connection_fixture.h"
#include "tests/connection/socket_test_support.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace tavlero::test {
namespace {

class ServerProcess {
public:
    ServerProcess(QString db, QString settings) : m_db(std::move(db)), m_settings(std::move(settings)) {}
    ~ServerProcess() { Stop(); }

    bool AddUser(const QString& id, const QString& name) {
        QProcess add;
        add.setProcessEnvironment(Env());
        add.start(TAVLERO_SERVER_PATH, {"--db", m_db, "add-user", id, name, name});
        return add.waitForFinished(10000) && add.exitCode() == 0;
    }
    // Listens on the port (0: any free one) and tells which it took; 0 when it did not start.
    std::uint16_t Start(std::uint16_t port) {
        m_process.setProcessEnvironment(Env());
        m_process.start(TAVLERO_SERVER_PATH,
                        {"--listen", QStringLiteral("127.0.0.1:%1").arg(port), "--db", m_db});
        QByteArray out;
        static const QRegularExpression listening("listening on [^\\s]*:(\\d+)");
        std::uint16_t got = 0;
        WaitFor([&] {
            out += m_process.readAllStandardOutput();
            const auto match = listening.match(QString::fromUtf8(out));
            if (match.hasMatch()) {
                got = static_cast<std::uint16_t>(match.captured(1).toUInt());
            }
            return got != 0 || m_process.state() == QProcess::NotRunning;
        });
        return got;
    }
    void Stop() {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.terminate();
            if (!m_process.waitForFinished(5000)) {
                m_process.kill();
                m_process.waitForFinished(2000);
            }
        }
    }

private:
    QProcessEnvironment Env() const {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("TAVLERO_PROTOCOL", m_settings);
        return env;
    }
    QString m_db;
    QString m_settings;
    QProcess m_process;
};

class ServerIntegration : public ::testing::Test {
protected:
    ServerIntegration() {
        const ProtocolSettings s = ConnectionTestSettings();
        const QByteArray ini = "[protocol]\ndigest_text=" + QByteArray(s.digestText.data(), 4) +
                               "\ntrailer_constant=" + QByteArray::number(s.trailerConstant) +
                               "\nclient_sequence=" + QByteArray::number(s.clientSequence) +
                               "\ncomm_sequence=" + QByteArray::number(s.commSequence) + "\n";
        QFile f(dir.filePath("protocol.ini"));
        if (f.open(QIODevice::WriteOnly)) {
            f.write(ini);
        }
        f.close();
        TableContext& table = t.context();
        table.Lobby.serverAddress = "127.0.0.1";
        table.Lobby.tableNumber = 3;
        table.Lobby.seatCount = 2;
        people.add({1001, "alice", "Alice", 0, -1});
        people.myId = 1001;
        frame.RegisterWindow(&view);
    }

    bool Has(MessageType type) const {
        return std::any_of(view.received.begin(), view.received.end(),
                           [&](const Received& r) { return r.type == type; });
    }
    // Runs the real event loop (sockets) with the posted messages delivered, until the condition holds.
    bool Until(const std::function<bool()>& condition) {
        return WaitFor([&] {
            t.clock().advance(0);
            return condition();
        });
    }

    TestTable t; // first: the application object comes with it
    TableLink link{t.context(), ConnectionTestSettings()};
    QTemporaryDir dir;
    ServerProcess server{dir.filePath("users.db"), dir.filePath("protocol.ini")};
    FakePeople people;
    RecordingHost host;
    TcpSocketControl control{t.clock()};
    CFrameConnection frame{t.context(), link.state, control, link.outgoing, people, host};
    RecordingWindow view;
};

TEST_F(ServerIntegration, LogsInHandshakesKeepsAliveAndReconnectsWhenTheServerComesBack) {
    ASSERT_TRUE(server.AddUser("1001", "alice"));
    const std::uint16_t port = server.Start(0);
    ASSERT_NE(port, 0) << "the server did not start";
    t.context().Lobby.serverPort = static_cast<std::int16_t>(port); // as the lobby hands it over

    frame.ConnectToServer();
    ASSERT_TRUE(Until([&] { return link.state.HandshakeDone && Has(MSG_PERSON_LIST); }));
    const auto list = std::find_if(view.received.begin(), view.received.end(),
                                   [](const Received& r) { return r.type == MSG_PERSON_LIST; });
    const auto persons = DecodePersonList(list->body);
    ASSERT_TRUE(persons);
    EXPECT_EQ(persons->at(0).id, 1001u);
    EXPECT_FALSE(t.clock().isActive(frame, CFrameConnection::kLoginTimer))
        << "the list ends the login watchdog";
    EXPECT_TRUE(t.prompter().prompts().empty());

    // Thirty silent seconds bring a keep-alive; the server takes it, so a chat numbered after it is
    // still accepted and relayed back to us.
    t.clock().advance(CFrameConnection::kKeepAliveMs);
    ChatBody chat;
    chat.senderId = 1001;
    chat.text = "hello";
    link.outgoing.SendRaw(MSG_CHAT, chat.Encode());
    ASSERT_TRUE(Until([&] { return Has(MSG_CHAT); }));

    // The server goes away and comes back on the same port; the silence watchdog reconnects.
    server.Stop();
    ASSERT_EQ(server.Start(port), port);
    view.received.clear();
    t.clock().advance(CFrameConnection::kSilenceMs);
    EXPECT_EQ(t.context().ConnectionDown, 1);
    ASSERT_TRUE(Until([&] {
        if (!link.state.HandshakeDone && t.clock().isActive(frame, CFrameConnection::kSilenceTimer) &&
            t.clock().interval(frame, CFrameConnection::kSilenceTimer) == CFrameConnection::kRetryMs) {
            t.clock().advance(CFrameConnection::kRetryMs); // an attempt failed: the retry comes 5 s later
        }
        return link.state.HandshakeDone && Has(MSG_PERSON_LIST);
    }));
    EXPECT_EQ(t.context().ConnectionDown, 0);
    EXPECT_EQ(frame.ReconnectAttempts(), 0);
    EXPECT_TRUE(host.notices.contains(QString::fromUtf8("正在断线重连，请稍后……")));
}

} // namespace
} // namespace tavlero::test
