// The table client, put together as the program does it, against a hostile server on loopback
// (hostile_server.cpp): a long stream of frames with valid digests but random types and bodies, in
// bursts with pauses. The table must neither crash nor close, must still answer a click at the end, and
// must not keep what the stream made it allocate. TAVLERO_HOSTILE_MESSAGES sets the length of the stream
// (2000 by default; in the sanitizer build, -DTAVLERO_FUZZ=ON with clang, run it longer:
// TAVLERO_HOSTILE_MESSAGES=100000 build-fuzz/tests/table_e2e/tavlero_table_e2e_tests --gtest_filter='Hostile*').

#include "companions/bitmap_viewer.h"
#include "table/button_ids.h"
#include "tests/support/qt_app.h"
#include "tests/table_e2e/e2e_processes.h"
#include "tests/table_e2e/table_client.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest/QTest>
#include <gtest/gtest.h>
#include <malloc.h>
#include <map>
#include <string>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TAVLERO_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define TAVLERO_ASAN 1
#endif
#ifdef TAVLERO_ASAN
#include <sanitizer/allocator_interface.h>

// The system's font configuration keeps its caches to the end of the program; nothing of ours.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}
#endif

namespace tavlero::test {
namespace {

// The bytes the heap holds for the program now (freed memory kept aside by the sanitizer not counted).
std::size_t HeapInUse() {
#ifdef TAVLERO_ASAN
    return __sanitizer_get_current_allocated_bytes();
#else
    return mallinfo2().uordblks;
#endif
}

long StreamLength() {
    const QByteArray value = qgetenv("TAVLERO_HOSTILE_MESSAGES");
    bool ok = false;
    const long n = value.toLong(&ok);
    return ok && n > 0 ? n : 2000;
}

class HostileServer {
public:
    HostileServer(const QString& folder, long messages) {
        const ProtocolSettings s = E2eProtocol();
        QFile file(folder + "/protocol.ini");
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("[protocol]\ndigest_text=" + QByteArray(s.digestText.data(), 4) +
                   "\ntrailer_constant=" + QByteArray::number(s.trailerConstant) +
                   "\nclient_sequence=" + QByteArray::number(s.clientSequence) +
                   "\ncomm_sequence=" + QByteArray::number(s.commSequence) + "\n");
        file.close();
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(TAVLERO_HOSTILE_SERVER_PATH,
                        {"--protocol", file.fileName(), "--messages", QString::number(messages), "--seed", "23"});
    }
    ~HostileServer() {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
    // The lines it printed so far.
    const QStringList& Lines() {
        while (m_process.canReadLine()) {
            m_lines << QString::fromUtf8(m_process.readLine()).trimmed();
        }
        return m_lines;
    }
    bool Said(const QString& line) { return Lines().contains(line); }
    std::uint16_t Port() {
        for (int i = 0; i < 100 && m_port == 0; ++i) {
            m_process.waitForReadyRead(100);
            for (const QString& line : Lines()) {
                if (line.startsWith("listening on 127.0.0.1:")) {
                    m_port = static_cast<std::uint16_t>(line.section(':', 1).toUInt());
                }
            }
        }
        return m_port;
    }
    bool Running() const { return m_process.state() == QProcess::Running; }

private:
    QProcess m_process;
    QStringList m_lines;
    std::uint16_t m_port = 0;
};

TEST(HostileServerTest, TheTableLivesThroughTheStreamAndStillAnswersAClick) {
    EnsureQtApp();
    QTemporaryDir dir;
    const long messages = StreamLength();
    HostileServer server(dir.path(), messages);
    const std::uint16_t port = server.Port();
    ASSERT_NE(port, 0);

    TestTable env;
    TableClient client(env, kMing, kHong);
    client.Connect(port);
    ASSERT_TRUE(client.Until([&] { return server.Said("login 1001"); }));
    // The login's answer is in once the table has taken the server's handshake.
    ASSERT_TRUE(client.Until([&] { return client.Inbox().Has(MSG_SEQUENCE_HANDSHAKE); }));
    const std::size_t heapAtStart = HeapInUse();

    // The stream, with the table's time going on (its clocks, keep-alive, watchdogs and the dialogs'
    // countdowns) as it arrives: a tenth of a second for every message the table took. Time tied to the
    // stream and not to the wall keeps a slow machine from turning the server's short pauses into
    // silences the table gives up on.
    QElapsedTimer wall;
    wall.start();
    const qint64 limitMs = 60000 + messages * 20;
    std::size_t taken = client.Inbox().types.size();
    while (!server.Said("tail sent") && server.Running() && !client.WindowClosed() && wall.elapsed() < limitMs) {
        QTest::qWait(2);
        const std::size_t now = client.Inbox().types.size();
        env.clock().advance(static_cast<int>(100 * (now - taken)));
        taken = now;
    }
    ASSERT_TRUE(server.Said("sent " + QString::number(messages))) << "the stream did not end in time";
    EXPECT_FALSE(client.WindowClosed());
    // The tail has arrived when the table has taken its last message, the game's settings after both
    // players' readiness.
    const auto tailIn = [&] {
        const auto& types = client.Inbox().types;
        return types.size() >= 3 && types.end()[-1] == MSG_GAME_SETTINGS && types.end()[-2] == MSG_RESET_ACK &&
               types.end()[-3] == MSG_RESET_ACK;
    };
    ASSERT_TRUE(client.Until(tailIn)) << "the tail did not arrive";

    // A click on "开始" is still answered: once the tail has made it a button to press, the table sends
    // its start to the server.
    CBitmapViewer* start = nullptr;
    const bool pressable = client.Until([&] {
        start = client.Buttons().ButtonWindow(button::kStart);
        return start != nullptr && start->IsEnabledButton() && start->isVisible();
    });
    const TableContext& table = client.Context();
    ASSERT_TRUE(pressable) << "state " << static_cast<int>(table.TableState) << ", restore phase "
                           << table.RestorePhase << ", watch mode " << static_cast<int>(table.WatchMode)
                           << ", connection down " << table.ConnectionDown;
    client.PressButton(button::kStart);
    EXPECT_TRUE(client.Until([&] { return server.Said("got " + QString::number(MSG_START)); }))
        << server.Lines().filter(QRegularExpression("^(got|refused) ")).join('\n').toStdString();

    // The heap holds about what it held at the start: nothing the stream brought is kept.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const std::size_t heapAtEnd = HeapInUse();
    const long long grown = static_cast<long long>(heapAtEnd) - static_cast<long long>(heapAtStart);
    std::printf("hostile stream: %ld messages in %lld ms, %d logins, heap %zu -> %zu bytes (%+lld), %d top-level "
                "widgets\n",
                messages, static_cast<long long>(wall.elapsed()), static_cast<int>(server.Lines().filter("login ").size()),
                heapAtStart, heapAtEnd, grown, static_cast<int>(QApplication::topLevelWidgets().size()));
    std::map<std::string, int> open;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        ++open[w->metaObject()->className() + std::string(w->isVisible() ? "" : " (hidden)")];
    }
    for (const auto& [name, count] : open) {
        std::printf("  %d %s\n", count, name.c_str());
    }
    EXPECT_LT(grown, 16ll << 20);
}

} // namespace
} // namespace tavlero::test
