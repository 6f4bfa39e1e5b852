#pragma once
// The programs the end-to-end tests play against: the game server on a free loopback port with its own
// users and table settings, and the bot as the other player. Both read the protocol values from the
// test's own settings file.

#include "protocol/protocol_settings.h"

#include <QProcess>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <optional>

namespace tavlero::test {

// Every wait for a program or the network ends after this at the latest.
inline constexpr int kE2eWaitMs = 15000;

// The values client, server and bot share in these tests (not the built-in ones).
ProtocolSettings E2eProtocol();

class ServerProcess {
public:
    // Files go into the folder: the users' database, the protocol and the table settings.
    ServerProcess(const QString& folder, const QString& tableSettings);
    ~ServerProcess();

    bool AddUser(std::uint32_t id, const QString& username, const QString& nickname);
    // Listens on the port (0: a free one) and returns it; 0 when the server did not start.
    std::uint16_t Start(std::uint16_t port = 0);
    void Stop();
    QString ProtocolFile() const { return m_protocol; }
    // The stored totals of a user as the server's list-users prints them: score, won, lost, drawn.
    std::optional<std::array<int, 4>> Totals(std::uint32_t id);
    // What the server wrote to its log so far.
    QString Log();

private:
    QProcessEnvironment Environment() const;

    QString m_db;
    QString m_protocol;
    QString m_tables;
    QProcess m_process;
    QString m_log;
};

class BotProcess {
public:
    BotProcess(const QString& protocolFile, std::uint16_t port, std::uint32_t user, std::int16_t table,
               std::int16_t seat, const QStringList& policy);
    ~BotProcess();
    bool Running() const { return m_process.state() != QProcess::NotRunning; }
    QString Output();

private:
    QProcess m_process;
};

} // namespace tavlero::test
