// The socket control through real proxies started on loopback: dante for SOCKS4 and SOCKS5 with and
// without a login, tinyproxy for HTTP CONNECT with and without Basic login. Each proxy runs in the
// foreground from a configuration written into a temporary folder; a wrong password must be refused.
//
// Dante checks SOCKS5 logins against the system's password database; nss_wrapper gives it a password
// file of the test's own, so no system account is touched.

#include "protocol/tcp/tcp_socket_control.h"
#include "tests/connection/socket_test_support.h"
#include "tests/support/qt_app.h"
#include "tests/support/virtual_clock.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

namespace tavlero::test {
namespace {

// Each test writes a configuration, starts one proxy through StartDante or StartTinyproxy, points
// the control at the proxy's port and opens a connection that should end at the LoopbackPeer.
// ProxyTest holds both ends: the control reports into the log, the peer keeps the bytes it got,
// and ExpectTunnel and ExpectRefused wait on that shared state. Where a test makes several
// attempts through the same proxy, Reset has to run between them, or the waits would be met by the
// results of the attempt before. A program that is not installed skips the test instead of failing
// it.
constexpr const char* kUser = "tvproxyuser";
// Tinyproxy gets this text itself, while dante checks it against kPasswordHash, so the two must
// change together.
constexpr const char* kPassword = "tvpass";
// crypt(3) SHA-512 of kPassword, for the test's own shadow file.
constexpr const char* kPasswordHash =
    "$6$tavlerotest$B7fKSFVm4OXu6U0K4M2hNYVrtbI3OBRqEYIWlWvDzc6xeJLEQioqGLXWluA3vNbWvC/lhheQ0BKfOXkYCk5eq0";
// The path of one architecture's library folder; where the file is absent, the dante login test is
// skipped.
constexpr const char* kNssWrapper = "/usr/lib/x86_64-linux-gnu/libnss_wrapper.so";

// Searches these folders instead of PATH, since a user's PATH may lack the sbin ones. An empty
// result means not found, which the callers turn into a skip.
QString Find(const char* program) {
    return QStandardPaths::findExecutable(program, {"/usr/sbin", "/usr/bin", "/sbin", "/bin"});
}

// Port 0 lets the system pick an unused port. The probe closes on return, so the proxy can then
// bind that number itself.
std::uint16_t FreePort() {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

// A short write counts as a failure. The file closes when f goes out of scope, so the whole text
// is written out before a proxy reads it.
bool WriteFile(const QString& path, const QByteArray& text) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(text) == text.size();
}

// The proxies are configured to run as the account the test already has, so they need no right to
// switch users.
QByteArray CurrentUser() {
    const passwd* pw = getpwuid(geteuid());
    return pw != nullptr ? QByteArray(pw->pw_name) : QByteArray("root");
}

QByteArray CurrentGroup() {
    const group* gr = getgrgid(getegid());
    return gr != nullptr ? QByteArray(gr->gr_name) : QByteArray("root");
}

// One proxy process; stopped when the object goes away.
class ProxyProcess {
public:
    // Waits after either signal, so that the QProcess is not destroyed while its child still runs.
    ~ProxyProcess() {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.terminate();
            if (!m_process.waitForFinished(5000)) {
                m_process.kill();
                m_process.waitForFinished(2000);
            }
        }
    }
    // Starts the program and waits until its port takes connections.
    bool Start(const QString& program, const QStringList& arguments, const QProcessEnvironment& env,
               std::uint16_t port) {
        m_process.setProcessEnvironment(env);
        // Error output joins standard output, so a proxy's complaint about its configuration
        // reaches the assertion message through Output.
        m_process.setProcessChannelMode(QProcess::MergedChannels);
        m_process.start(program, arguments);
        if (!m_process.waitForStarted(5000)) {
            return false;
        }
        // Each round tries a fresh socket for up to 100 ms. A proxy that exits early, for example
        // over a bad configuration, also ends the wait at once; the state check after it tells
        // that case from an open port.
        return WaitFor([&] {
                   if (m_process.state() == QProcess::NotRunning) {
                       return true;
                   }
                   QTcpSocket probe;
                   probe.connectToHost(QHostAddress::LocalHost, port);
                   return probe.waitForConnected(100);
               }) &&
               m_process.state() == QProcess::Running;
    }
    QByteArray Output() { return m_process.readAll(); }

private:
    QProcess m_process;
};

class ProxyTest : public ::testing::Test {
protected:
    ProxyTest() { control.SetListener(&log); }

    // Connects through the proxy to the peer and shows that bytes pass both ways.
    void ExpectTunnel() {
        control.Connect("127.0.0.1", peer.port());
        ASSERT_TRUE(WaitFor([&] { return !log.connected.empty(); }));
        // Comparing the whole list shows success and also that a single connected event has come.
        ASSERT_EQ(log.connected, std::vector<std::int16_t>{1}) << control.LastError().toStdString();
        // The control can hear of the connection before the event loop has run the peer's accept
        // handler, and peer.send needs the client.
        ASSERT_TRUE(WaitFor([&] { return peer.client != nullptr; }));
        // Asking for four bytes before the peer sends makes "ping" arrive as one piece, which the
        // next wait counts.
        control.SetReceiveSize(4);
        peer.send("ping");
        ASSERT_TRUE(WaitFor([&] { return log.pieces.size() == 1; }));
        EXPECT_EQ(log.pieces[0], (std::vector<std::uint8_t>{'p', 'i', 'n', 'g'}));
        control.SendData(std::vector<std::uint8_t>{'p', 'o', 'n', 'g'});
        ASSERT_TRUE(WaitFor([&] { return peer.received.size() == 4; }));
        EXPECT_EQ(peer.received, "pong");
    }
    void ExpectRefused() {
        control.Connect("127.0.0.1", peer.port());
        ASSERT_TRUE(WaitFor([&] { return !log.connected.empty(); }));
        EXPECT_EQ(log.connected, std::vector<std::int16_t>{0});
        EXPECT_FALSE(control.LastError().contains(kPassword)) << "the password never shows";
    }
    void Reset() {
        // Disconnecting comes first, so that whatever it may still log is cleared with the rest.
        control.Disconnect();
        log.connected.clear();
        log.pieces.clear();
        peer.received.clear();
        // The old socket stays with the server as its child; without the null, the next
        // ExpectTunnel would write to it instead of waiting for the new client.
        peer.client = nullptr;
    }

    // Sockets need the application object before they are made.
    struct AppFirst {
        // Members are built in the order they are declared, so this one must stay above the peer
        // and the control.
        AppFirst() { EnsureQtApp(); }
    } app;
    QTemporaryDir dir;
    LoopbackPeer peer;
    VirtualClock timers;
    TcpSocketControl control{timers};
    EventLog log;
};

// --- dante ------------------------------------------------------------------------------------------

class DanteTest : public ProxyTest {
protected:
    void StartDante(bool login) {
        const QString danted = Find("danted");
        if (danted.isEmpty()) {
            GTEST_SKIP() << "danted (dante-server) is not installed";
        }
        if (login && !QFile::exists(kNssWrapper)) {
            GTEST_SKIP() << "libnss-wrapper is not installed, so dante cannot be given a test account";
        }
        port = FreePort();
        const QByteArray user = CurrentUser();
        // Everything is bound to loopback. The client rule admits the TCP connection, the socks
        // rule then admits the request, and only for connect. With a login, "username" is the sole
        // method offered, so a client without one is turned away.
        const QByteArray conf =
            "logoutput: " + dir.filePath("danted.log").toUtf8() +
            "\n"
            "internal: 127.0.0.1 port = " +
            QByteArray::number(port) +
            "\n"
            "external: 127.0.0.1\n"
            "clientmethod: none\n"
            "socksmethod: " +
            (login ? "username" : "none") +
            "\n"
            "user.privileged: " +
            user + "\nuser.unprivileged: " + user +
            "\n"
            "client pass {\n    from: 127.0.0.0/8 to: 0.0.0.0/0\n}\n"
            "socks pass {\n    from: 127.0.0.0/8 to: 0.0.0.0/0\n    command: connect\n}\n";
        ASSERT_TRUE(WriteFile(dir.filePath("danted.conf"), conf));
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        if (login) {
            const QByteArray uid = QByteArray::number(geteuid()), gid = QByteArray::number(getegid());
            // The wrapper answers account lookups from these files, so they must list the current
            // user, whom the configuration names, as well as the test account. The "x" sends the
            // password check to the shadow file.
            ASSERT_TRUE(WriteFile(dir.filePath("passwd"), user + ":x:" + uid + ":" + gid +
                                                              "::/tmp:/bin/false\n" + kUser +
                                                              ":x:4242:4242::/tmp:/bin/false\n"));
            ASSERT_TRUE(WriteFile(dir.filePath("group"),
                                  CurrentGroup() + ":x:" + gid + ":\n" + kUser + ":x:4242:\n"));
            ASSERT_TRUE(WriteFile(dir.filePath("shadow"),
                                  QByteArray(kUser) + ":" + kPasswordHash + ":19000:0:99999:7:::\n"));
            // The variables go into the child's environment only; the test process keeps using the
            // real accounts.
            env.insert("LD_PRELOAD", kNssWrapper);
            env.insert("NSS_WRAPPER_PASSWD", dir.filePath("passwd"));
            env.insert("NSS_WRAPPER_GROUP", dir.filePath("group"));
            env.insert("NSS_WRAPPER_SHADOW", dir.filePath("shadow"));
        }
        ASSERT_TRUE(proxy.Start(danted, {"-f", dir.filePath("danted.conf"), "-N", "1"}, env, port))
            << proxy.Output().toStdString();
    }

    // A member of the derived class is destroyed before those of the base, so the proxy stops
    // before its temporary folder and the peer go away.
    ProxyProcess proxy;
    std::uint16_t port = 0;
};

TEST_F(DanteTest, Socks4AndSocks5WithoutLoginCarryTheConnection) {
    StartDante(false);
    // GTEST_SKIP returns from StartDante alone, so the test body has to leave by itself.
    if (IsSkipped()) {
        return;
    }
    // The first argument picks the kind of proxy: 1 is SOCKS4, 2 SOCKS5 without a login, 3 SOCKS5
    // with one and 4 HTTP CONNECT.
    control.UseProxy(1, "127.0.0.1", port);
    ExpectTunnel();
    Reset();
    // A port above 32767 turns negative in the cast, 40000 becoming -25536, so the tunnel opens
    // only if the value is taken back as an unsigned 16-bit port.
    control.UseProxyLogin(2, "127.0.0.1", static_cast<std::int16_t>(port), "", ""); // as the table passes it
    ExpectTunnel();
}

TEST_F(DanteTest, Socks5WithLoginTakesTheRightPasswordAndRefusesAWrongOne) {
    StartDante(true);
    if (IsSkipped()) {
        return;
    }
    // The right password goes first: it proves that the proxy and the account work, so the
    // refusals below come from the login.
    control.UseProxyLogin(3, "127.0.0.1", port, kUser, kPassword);
    ExpectTunnel();
    Reset();
    control.UseProxyLogin(3, "127.0.0.1", port, kUser, "not-the-password");
    ExpectRefused();
    Reset();
    control.UseProxyLogin(2, "127.0.0.1", port, "", ""); // no login at all
    ExpectRefused();
}

// --- tinyproxy --------------------------------------------------------------------------------------

class TinyproxyTest : public ProxyTest {
protected:
    void StartTinyproxy(bool login) {
        const QString tinyproxy = Find("tinyproxy");
        if (tinyproxy.isEmpty()) {
            GTEST_SKIP() << "tinyproxy is not installed";
        }
        port = FreePort();
        // No ConnectPort line is written, which leaves CONNECT open to every port; the peer's port
        // is a different one on each run.
        QByteArray conf = "User " + CurrentUser() + "\nGroup " + CurrentGroup() + "\nPort " +
                          QByteArray::number(port) +
                          "\nListen 127.0.0.1\nTimeout 60\n"
                          "LogFile \"" +
                          dir.filePath("tinyproxy.log").toUtf8() + "\"\nPidFile \"" +
                          dir.filePath("tinyproxy.pid").toUtf8() +
                          "\"\nMaxClients 10\nAllow 127.0.0.1\nDisableViaHeader Yes\n";
        // Without a BasicAuth line tinyproxy asks for no login, so this line alone separates the
        // two tests.
        if (login) {
            conf += QByteArray("BasicAuth ") + kUser + " " + kPassword + "\n";
        }
        ASSERT_TRUE(WriteFile(dir.filePath("tinyproxy.conf"), conf));
        // With -d tinyproxy stays in the foreground; a daemon would detach, and Start would take
        // the exit of its parent process for a failure.
        ASSERT_TRUE(proxy.Start(tinyproxy, {"-d", "-c", dir.filePath("tinyproxy.conf")},
                                QProcessEnvironment::systemEnvironment(), port))
            << proxy.Output().toStdString();
    }

    ProxyProcess proxy;
    std::uint16_t port = 0;
};

TEST_F(TinyproxyTest, HttpConnectWithoutLoginCarriesTheConnection) {
    StartTinyproxy(false);
    if (IsSkipped()) {
        return;
    }
    control.UseProxy(4, "127.0.0.1", port);
    ExpectTunnel();
}

TEST_F(TinyproxyTest, HttpConnectWithBasicLoginTakesTheRightPasswordAndRefusesAWrongOne) {
    StartTinyproxy(true);
    if (IsSkipped()) {
        return;
    }
    control.UseProxyLogin(4, "127.0.0.1", port, kUser, kPassword);
    ExpectTunnel();
    Reset();
    control.UseProxyLogin(4, "127.0.0.1", port, kUser, "not-the-password");
    ExpectRefused();
}

} // namespace
} // namespace tavlero::test
