// The server program under the faults an operator's machine sees: connections from one address other
// than loopback (a network namespace of the test's own), and a kill -9 while the database refuses
// results (a full disk of the test's own). Each runs where the machine allows it (root), and is skipped
// otherwise.
#include "protocol/game_messages.h"
#include "protocol/game_records.h"
#include "rules/result_reason.h"
#include "server/user_store.h"
#include "tests/server/scripted_peer.h"
#include "tests/server/server_fixture.h"
#include "tests/support/qt_app.h"

#include <QFile>
#include <QProcess>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QtTest/QTest>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <unistd.h>

namespace tavlero::test {
namespace {

constexpr int kStartMs = 20000;

class ProbeTest : public ::testing::Test {
protected:
    void SetUp() override {
        EnsureQtApp();
        ASSERT_TRUE(m_dir.isValid());
        const QString protocol = WriteTestProtocol(m_dir.path());
        ASSERT_FALSE(protocol.isEmpty());
        m_env = QProcessEnvironment::systemEnvironment();
        m_env.insert(QStringLiteral("TAVLERO_PROTOCOL"), protocol);
        m_env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("tavlero.*.info=false"));
    }
    void TearDown() override {
        for (auto& server : m_servers) {
            server->kill();
            server->waitForFinished(kStartMs);
        }
    }

    void AddUsers(const std::string& database, std::uint32_t count) {
        std::string error;
        auto store = server::UserStore::Open(database, &error);
        ASSERT_TRUE(store) << error;
        for (std::uint32_t id = 1001; id < 1001 + count; ++id) {
            ASSERT_TRUE(AddNumberedUser(*store, id, &error)) << error;
        }
    }
    // Starts the server program (through `wrapper`, a command line before it, when given) and
    // answers the port it listens on, 0 when it did not start.
    quint16 StartServer(const QStringList& arguments, const QStringList& wrapper = {}) {
        auto server = std::make_unique<QProcess>();
        server->setProcessEnvironment(m_env);
        server->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        QStringList command = wrapper;
        command << QStringLiteral(TAVLERO_SERVER_EXE) << arguments;
        server->start(command.takeFirst(), command);
        if (!server->waitForReadyRead(kStartMs)) {
            return 0;
        }
        const QString line = QString::fromUtf8(server->readLine()).trimmed();
        m_servers.push_back(std::move(server));
        return static_cast<quint16>(line.section(QLatin1Char(':'), -1).toUInt());
    }
    QProcess& LastServer() { return *m_servers.back(); }

    QTemporaryDir m_dir;
    QProcessEnvironment m_env;
    std::vector<std::unique_ptr<QProcess>> m_servers;
};

bool Run(const QString& command) {
    return QProcess::execute(QStringLiteral("sh"), {QStringLiteral("-c"), command + QStringLiteral(" 2>/dev/null")}) ==
           0;
}

// A network namespace joined to this one by a pair of virtual links: the server listens inside it, and
// the test's connections come to it from 10.231.N.1, an address the server caps.
class Namespace {
public:
    Namespace() {
        const QString id = QString::number(::getpid() % 100000);
        m_name = QStringLiteral("tvl") + id;
        const QString outside = QStringLiteral("tvh") + id;
        const QString inside = QStringLiteral("tvn") + id;
        const QString net = QStringLiteral("10.231.%1.").arg(::getpid() % 250 + 1);
        m_serverAddress = net + QStringLiteral("2");
        const QString in = QStringLiteral("ip netns exec ") + m_name + QLatin1Char(' ');
        m_ok = Run(QStringLiteral("ip netns add ") + m_name);
        m_made = m_ok;
        m_ok = m_ok && Run(QStringLiteral("ip link add %1 type veth peer name %2").arg(outside, inside)) &&
               Run(QStringLiteral("ip link set %1 netns %2").arg(inside, m_name)) &&
               Run(QStringLiteral("ip addr add %1/24 dev %2").arg(net + QStringLiteral("1"), outside)) &&
               Run(QStringLiteral("ip link set %1 up").arg(outside)) &&
               Run(in + QStringLiteral("ip addr add %1/24 dev %2").arg(m_serverAddress, inside)) &&
               Run(in + QStringLiteral("ip link set %1 up").arg(inside)) &&
               Run(in + QStringLiteral("ip link set lo up"));
    }
    ~Namespace() {
        if (m_made) {
            Run(QStringLiteral("ip netns del ") + m_name); // takes the pair of links with it
        }
    }
    bool Ok() const { return m_ok; }
    QStringList Wrapper() const { return {QStringLiteral("ip"), QStringLiteral("netns"), QStringLiteral("exec"), m_name}; }
    QString ServerAddress() const { return m_serverAddress; }

private:
    QString m_name;
    QString m_serverAddress;
    bool m_ok = false;
    bool m_made = false;
};

// Connections from one address other than loopback, with the tables over two threads: 32 are held from
// the accept on, though none has logged in; once the rate of new ones allows more, the cap still
// refuses them.
TEST_F(ProbeTest, ThePerAddressCapHoldsFromTheAcceptWithSeveralThreads) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "network namespaces need root";
    }
    Namespace ns;
    if (!ns.Ok()) {
        GTEST_SKIP() << "cannot make a network namespace here";
    }
    const QString db = m_dir.filePath(QStringLiteral("users.sqlite"));
    const quint16 port = StartServer({QStringLiteral("--db"), db, QStringLiteral("--threads"), QStringLiteral("2"),
                                      QStringLiteral("--listen"), ns.ServerAddress() + QStringLiteral(":0")},
                                     ns.Wrapper());
    ASSERT_NE(port, 0) << "the server did not start in the namespace";
    std::vector<std::unique_ptr<QTcpSocket>> sockets;
    const auto connectMore = [&](int count) {
        for (int i = 0; i < count; ++i) {
            auto socket = std::make_unique<QTcpSocket>();
            socket->connectToHost(QHostAddress(ns.ServerAddress()), port);
            sockets.push_back(std::move(socket));
        }
    };
    const auto open = [&] {
        return std::count_if(sockets.begin(), sockets.end(), [](const auto& s) {
            return s->state() == QAbstractSocket::ConnectedState;
        });
    };
    connectMore(32);
    EXPECT_TRUE(QTest::qWaitFor([&] { return open() == 32; }, 3000)) << open() << " connections held";
    QTest::qWait(3500); // the rate of new connections has room for all of them again
    connectMore(8);
    QTest::qWait(500);
    EXPECT_EQ(open(), 32);
}

// Results told while the disk is full, then kill -9: the next start stores every one of them.
TEST_F(ProbeTest, AKillWithResultsKeptLosesNone) {
    if (::mount("tavlero-test", m_dir.path().toLocal8Bit().constData(), "tmpfs", 0, "size=2m") != 0) {
        GTEST_SKIP() << "cannot mount a tmpfs here (not root, or not allowed)";
    }
    struct Unmount {
        QString path;
        ~Unmount() { ::umount2(path.toLocal8Bit().constData(), MNT_DETACH); }
    } unmount{m_dir.path()};
    SetUp(); // the protocol file again, on the new disk
    const QString db = m_dir.filePath(QStringLiteral("users.sqlite"));
    ASSERT_NO_FATAL_FAILURE(AddUsers(db.toStdString(), 2));
    const QStringList arguments{QStringLiteral("--db"), db, QStringLiteral("--listen"), QStringLiteral("127.0.0.1:0")};
    const quint16 port = StartServer(arguments);
    ASSERT_NE(port, 0);

    ScriptedPeer alice(TestProtocol());
    ScriptedPeer bob(TestProtocol());
    ASSERT_TRUE(alice.Connect(port));
    alice.Login(1001, 1, 0);
    ASSERT_TRUE(bob.Connect(port));
    bob.Login(1002, 1, 1);
    QFile filler(m_dir.filePath(QStringLiteral("filler")));
    ASSERT_TRUE(filler.open(QIODevice::WriteOnly));
    const QByteArray block(4096, 'f');
    while (filler.write(block) == block.size() && filler.flush()) {
    }
    constexpr int kGames = 10;
    for (ScriptedPeer* p : {&alice, &bob}) {
        ASSERT_TRUE(p->Expect(MSG_TABLE_RESET));
    }
    for (int game = 0; game < kGames; ++game) {
        alice.SendRecord(MSG_RESET_ACK, ResetAck{0, 1});
        bob.SendRecord(MSG_RESET_ACK, ResetAck{1, 1});
        alice.SendRecord(MSG_START, StartRequest{0, 1});
        bob.SendRecord(MSG_START, StartRequest{1, 1});
        ASSERT_TRUE(bob.Expect(MSG_GAME_BEGIN));
        bob.SendRecord(MSG_GAME_RESULT, ResultRecord{1, kResultKindWin, 0, reason::kResigned});
        for (ScriptedPeer* p : {&alice, &bob}) {
            ASSERT_TRUE(p->Expect(MSG_GAME_SCORE)) << "game " << game;
            ASSERT_TRUE(p->Expect(MSG_TABLE_RESET)) << "game " << game; // the next one
        }
        alice.Clear();
        bob.Clear();
    }
    LastServer().kill();
    LastServer().waitForFinished(kStartMs);
    filler.close();
    filler.remove();

    ASSERT_NE(StartServer(arguments), 0);
    std::string error;
    auto store = server::UserStore::Open(db.toStdString(), &error);
    ASSERT_TRUE(store) << error;
    EXPECT_TRUE(QTest::qWaitFor([&] { return store->GameCount() == kGames; }, 10000))
        << store->GameCount() << " of " << kGames << " results stored";
    EXPECT_EQ(store->Find(1001)->winnum, kGames);
}

} // namespace
} // namespace tavlero::test
