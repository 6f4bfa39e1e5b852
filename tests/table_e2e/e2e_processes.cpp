/*
 * Runs the server and bot programs as child processes and gives them the protocol values that the
 * tests' own sockets use. A ServerProcess writes its settings files when it is built; users are
 * then added by short runs of the same program on the same database, and Start launches the server
 * and learns its port from what it prints. That port and the protocol file are what a BotProcess
 * needs to join. Both classes stop their child when they are destroyed.
 */
#include "tests/table_e2e/e2e_processes.h"

#include <QFile>
#include <QRegularExpression>
#include <QtTest/QTest>

namespace tavlero::test {

namespace {

bool WriteFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Asks the process to end and waits up to 5 seconds, then kills it and waits up to 2 more. A
// process that is not running is left alone, so an explicit Stop followed by the destructor is
// fine.
void StopProcess(QProcess& process) {
    if (process.state() == QProcess::NotRunning) {
        return;
    }
    process.terminate();
    if (!process.waitForFinished(5000)) {
        process.kill();
        process.waitForFinished(2000);
    }
}

} // namespace

// The one source of these values for both ends: the server and the bot read them from the file
// written out of this struct, the test's sockets take the struct itself. A change here reaches
// them all.
ProtocolSettings E2eProtocol() {
    ProtocolSettings s;
    s.digestText = {'T', 'v', '8', 'e'};
    s.trailerConstant = 0x5EED1234u;
    s.clientSequence = 4100;
    s.commSequence = 62;
    return s;
}

// The folder has to exist already and outlive the server, whose database and settings lie in it.
ServerProcess::ServerProcess(const QString& folder, const QString& tableSettings)
    : m_db(folder + "/users.db"), m_protocol(folder + "/protocol.ini"), m_tables(folder + "/tables.ini") {
    const ProtocolSettings s = E2eProtocol();
    WriteFile(m_protocol, "[protocol]\ndigest_text=" + QByteArray(s.digestText.data(), 4) +
                              "\ntrailer_constant=" + QByteArray::number(s.trailerConstant) +
                              "\nclient_sequence=" + QByteArray::number(s.clientSequence) +
                              "\ncomm_sequence=" + QByteArray::number(s.commSequence) + "\n");
    WriteFile(m_tables, tableSettings.toUtf8());
}

ServerProcess::~ServerProcess() {
    Stop();
}

QProcessEnvironment ServerProcess::Environment() const {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("TAVLERO_PROTOCOL", m_protocol);
    return env;
}

bool ServerProcess::AddUser(std::uint32_t id, const QString& username, const QString& nickname) {
    QProcess add;
    add.setProcessEnvironment(Environment());
    add.start(TAVLERO_SERVER_PATH, {"--db", m_db, "add-user", QString::number(id), username, nickname});
    // A run that times out, crashes or exits with a nonzero code counts as a failure. The exit
    // status is looked at first because the code means nothing after a crash.
    return add.waitForFinished(kE2eWaitMs) && add.exitStatus() == QProcess::NormalExit && add.exitCode() == 0;
}

std::uint16_t ServerProcess::Start(std::uint16_t at) {
    m_process.setProcessEnvironment(Environment());
    m_process.start(TAVLERO_SERVER_PATH,
                    {"--listen", QStringLiteral("127.0.0.1:%1").arg(at), "--db", m_db, "--tables", m_tables});
    static const QRegularExpression listening("listening on [^\\s]*:(\\d+)");
    QByteArray out;
    std::uint16_t port = 0;
    (void)QTest::qWaitFor(
        [&] {
            out += m_process.readAllStandardOutput();
            const auto match = listening.match(QString::fromUtf8(out));
            if (match.hasMatch()) {
                port = static_cast<std::uint16_t>(match.captured(1).toUInt());
            }
            // A server that exits early ends the wait at once, and the port stays 0 for the caller
            // to see.
            return port != 0 || m_process.state() == QProcess::NotRunning;
        },
        kE2eWaitMs);
    return port;
}

std::optional<std::array<int, 4>> ServerProcess::Totals(std::uint32_t id) {
    QProcess list;
    list.setProcessEnvironment(Environment());
    list.start(TAVLERO_SERVER_PATH, {"--db", m_db, "list-users"});
    if (!list.waitForFinished(kE2eWaitMs)) {
        return std::nullopt;
    }
    for (const QString& line : QString::fromUtf8(list.readAllStandardOutput()).split('\n')) {
        const QStringList f = line.split(' ');
        // A line counts only with exactly seven fields split at single spaces, the first being the
        // id; the last four are returned. For id 7, "7 a b 3 1 2 0" gives {3, 1, 2, 0}.
        if (f.size() == 7 && f[0] == QString::number(id)) {
            return std::array<int, 4>{f[3].toInt(), f[4].toInt(), f[5].toInt(), f[6].toInt()};
        }
    }
    return std::nullopt;
}

void ServerProcess::Stop() {
    StopProcess(m_process);
}

QString ServerProcess::Log() {
    // Reading empties the process's buffer, so the text is kept in m_log and each call returns the
    // log from the beginning.
    m_log += QString::fromUtf8(m_process.readAllStandardError());
    return m_log;
}

BotProcess::BotProcess(const QString& protocolFile, std::uint16_t port, std::uint32_t user,
                       std::int16_t table, std::int16_t seat, const QStringList& policy) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("TAVLERO_PROTOCOL", protocolFile);
    m_process.setProcessEnvironment(env);
    m_process.start(TAVLERO_BOT_PATH,
                    QStringList{"--server", QStringLiteral("127.0.0.1:%1").arg(port), "--user",
                                QString::number(user), "--table", QString::number(table), "--seat",
                                QString::number(seat), "--games", "0"} +
                        policy);
    m_process.waitForStarted(kE2eWaitMs);
}

BotProcess::~BotProcess() {
    StopProcess(m_process);
}

// Unlike the server's log, this returns only what has come in since the last call, with standard
// output ahead of standard error whatever their order in time.
QString BotProcess::Output() {
    return QString::fromUtf8(m_process.readAllStandardOutput() + m_process.readAllStandardError());
}

} // namespace tavlero::test
