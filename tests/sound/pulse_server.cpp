/*
 * Runs a private PulseAudio daemon with a null sink, records what is played into that sink, and
 * measures how loud it was. The constructor either brings the daemon to the point where it
 * answers, or leaves a reason in m_failure and returns early, so that text has to be checked
 * before anything is recorded. StartRecorder and StopRecorder enclose the sound under test, and
 * the bytes they yield go to MeasureLoudness. The server address is put into this process's own
 * environment, so the object must exist before the first audio client connects.
 */
#include "tests/sound/pulse_server.h"

#include <QElapsedTimer>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QThread>
#include <cstdlib>

namespace tavlero::test {
namespace {

// The limit applies to each wait separately, so several slow steps can add up to more than this.
constexpr int kStartWaitMs = 15000;

} // namespace

PulseServer::PulseServer() {
    const QString daemon = QStandardPaths::findExecutable(QStringLiteral("pulseaudio"));
    if (daemon.isEmpty() || QStandardPaths::findExecutable(QStringLiteral("parec")).isEmpty() ||
        QStandardPaths::findExecutable(QStringLiteral("pactl")).isEmpty()) {
        m_failure = QStringLiteral("pulseaudio, parec or pactl is not installed");
        return;
    }
    if (!m_folder.isValid()) {
        m_failure = QStringLiteral("no temporary folder");
        return;
    }
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // With its runtime and home folders in the temporary folder, the daemon keeps its state apart
    // from a sound server the user may already be running.
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_folder.path());
    env.insert(QStringLiteral("HOME"), m_folder.path());
    env.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
    m_server.setProcessEnvironment(env);
    // The daemon logs to stderr, and merging the channels lets readAll put that log into the
    // failure text below.
    m_server.setProcessChannelMode(QProcess::MergedChannels);
    // -n: none of the machine's start-up script; only the modules named here. A root user gets the
    // same per-user server (the system mode is not wanted for a test).
    m_server.start(
        daemon,
        {QStringLiteral("-n"), QStringLiteral("--daemonize=no"), QStringLiteral("--exit-idle-time=-1"),
         QStringLiteral("--use-pid-file=no"), QStringLiteral("--disallow-module-loading"),
         QStringLiteral("--log-target=stderr"), QStringLiteral("-L"),
         QStringLiteral("module-native-protocol-unix auth-anonymous=1 socket=") + m_folder.path() + "/native",
         QStringLiteral("-L"), QStringLiteral("module-null-sink sink_name=%1 rate=22050").arg(kSink)});
    if (!m_server.waitForStarted(kStartWaitMs)) {
        m_failure = QStringLiteral("pulseaudio did not start: ") + m_server.errorString();
        return;
    }
    // Set after the daemon's environment was copied, so only this process and children started
    // later see it.
    qputenv("PULSE_SERVER", serverAddress().toLocal8Bit());
    QElapsedTimer waited;
    waited.start();
    // A started process does not yet mean a listening socket, so pactl is tried about every 100 ms
    // until it gets an answer. The loop gives up early if the daemon has exited.
    while (!RunTool({QStringLiteral("info")})) {
        if (m_server.state() != QProcess::Running || waited.elapsed() > kStartWaitMs) {
            m_failure = QStringLiteral("pulseaudio did not come up: ") +
                        QString::fromLocal8Bit(m_server.readAll()).trimmed();
            return;
        }
        QThread::msleep(100);
    }
    RunTool({QStringLiteral("set-default-sink"), QString::fromLatin1(kSink)});
}

// The recorder is a client of the daemon and so goes first. After an early return in the
// constructor neither process runs, and both blocks are skipped.
PulseServer::~PulseServer() {
    if (m_recorder.state() != QProcess::NotRunning) {
        m_recorder.kill();
        m_recorder.waitForFinished();
    }
    if (m_server.state() != QProcess::NotRunning) {
        m_server.terminate();
        if (!m_server.waitForFinished(5000)) {
            m_server.kill();
            m_server.waitForFinished();
        }
    }
    qunsetenv("PULSE_SERVER");
}

// True only if pactl ended normally with exit code 0. The output is handed over even for another
// exit code, but is left untouched after a timeout or a crash.
bool PulseServer::RunTool(const QStringList& arguments, QByteArray* out) {
    QProcess tool;
    tool.start(QStringLiteral("pactl"),
               QStringList{QStringLiteral("--server=") + serverAddress()} + arguments);
    if (!tool.waitForFinished(kStartWaitMs) || tool.exitStatus() != QProcess::NormalExit) {
        return false;
    }
    if (out != nullptr) {
        *out = tool.readAllStandardOutput();
    }
    return tool.exitCode() == 0;
}

bool PulseServer::StartRecorder() {
    m_recorder.start(QStringLiteral("parec"),
                     {QStringLiteral("--server=") + serverAddress(),
                      QStringLiteral("--device=%1.monitor").arg(kSink), QStringLiteral("--raw"),
                      QStringLiteral("--format=s16le"), QStringLiteral("--rate=22050"),
                      QStringLiteral("--channels=1"), QStringLiteral("--latency-msec=20")});
    if (!m_recorder.waitForStarted(kStartWaitMs)) {
        return false;
    }
    // Recording has begun once the first (silent) samples arrive.
    QElapsedTimer waited;
    waited.start();
    while (m_recorder.bytesAvailable() == 0 && waited.elapsed() < kStartWaitMs) {
        m_recorder.waitForReadyRead(100);
    }
    // Drops what came in before the sound under test, so the recording starts from here.
    m_recorder.readAll();
    return m_recorder.state() == QProcess::Running;
}

QByteArray PulseServer::StopRecorder() {
    m_recorder.waitForReadyRead(100);
    QByteArray samples = m_recorder.readAll();
    m_recorder.terminate();
    m_recorder.waitForFinished(5000);
    // The recorder may write out its last samples while ending, so the pipe is read once more
    // after the wait.
    samples += m_recorder.readAll();
    return samples;
}

Loudness MeasureLoudness(const QByteArray& samples, int threshold) {
    Loudness out;
    // Two bytes make one sample, and an odd byte at the end is ignored.
    for (qsizetype i = 0; i + 1 < samples.size(); i += 2) {
        // Low byte first, matching s16le. The bytes go through quint8 because a signed char would
        // extend its sign over the upper bits. Bytes D4 FE give 0xFED4, which is -300 as 16 bits;
        // its size of 300 is not above a threshold of 300 and so does not count as loud.
        const int value = static_cast<std::int16_t>(static_cast<quint8>(samples[i]) |
                                                    (static_cast<quint8>(samples[i + 1]) << 8));
        out.peak = std::max(out.peak, std::abs(value));
        out.loudSamples += std::abs(value) > threshold;
    }
    return out;
}

} // namespace tavlero::test
