#pragma once
// The game server the window tests play on: a fresh database with the test's users, on a free port.

#include <QProcess>
#include <QString>
#include <QStringList>
#include <vector>

namespace tavlero::test {

// A game server on a free loopback port over a fresh database with these users (add-user's arguments);
// its "ADDR:PORT", or an empty text when it did not come up.
inline QString StartTestServer(QProcess& server, const QString& db, const std::vector<QStringList>& users) {
    for (const QStringList& user : users) {
        if (QProcess::execute(TAVLERO_SERVER_PROGRAM, QStringList{"--db", db, "add-user"} + user) != 0) {
            return {};
        }
    }
    server.start(TAVLERO_SERVER_PROGRAM, {"--db", db, "--listen", "127.0.0.1:0"});
    if (!server.waitForStarted(10000)) {
        return {};
    }
    QString out;
    for (int i = 0; i < 100 && !out.contains('\n'); ++i) {
        server.waitForReadyRead(100);
        out += QString::fromUtf8(server.readAllStandardOutput());
    }
    const QString line = out.section('\n', 0, 0);
    return line.startsWith("listening on ") ? line.mid(13).trimmed() : QString();
}

} // namespace tavlero::test
