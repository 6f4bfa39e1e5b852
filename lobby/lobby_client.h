#pragma once
// The lobby's side of one table: starts the table client for automation, waits for its object on the
// session bus, hands it the table in the order the table needs (persons, the local user, watch style,
// subtype, table numbers, server, proxy, pages, ShowWindow), and reports the events it sends back.
// It speaks through the proxies generated from the table's interface file
// (contract/org.tavlero.StartGame.xml).

#include "lobby/table_description.h"

#include <QDBusConnection>
#include <QDBusPendingReply>
#include <QObject>
#include <QProcess>
#include <QTextStream>
#include <memory>

class OrgTavleroIStartGameInterface;
class OrgTavlero_IStartGameEventsInterface;

namespace tavlero {

class LobbyClient final : public QObject {
    Q_OBJECT

public:
    LobbyClient(QDBusConnection bus, TableDescription description, QTextStream& out, QTextStream& err);
    ~LobbyClient() override;

    // Starts `program -Embedding` and waits for the table's own bus name. False (after saying why) when
    // it does not come.
    bool StartTable(const QString& program, int waitMs = 20000);
    // Talks to a table that is already running under that bus name.
    bool Attach(const QString& busName);
    // The calls of the description, in order; false at the first call the table refuses.
    bool SetUpTable();
    // Invitation and message of the description, sent after the window is open.
    void SendExtras();

    QProcess& Table() { return m_table; }
    QString BusName() const { return m_busName; }

public Q_SLOTS:
    void AgreeOrNot(qint16 roomno, qint16 isagree, qint32 joined_id);

private:
    // Waits for the table's answer to one call; false (after saying why) when the table refused it.
    bool Answered(const char* method, QDBusPendingReply<> reply);

    QDBusConnection m_bus;
    TableDescription m_d;
    QTextStream& m_out;
    QTextStream& m_err;
    QProcess m_table;
    QString m_busName;
    std::unique_ptr<OrgTavleroIStartGameInterface> m_object;
    std::unique_ptr<OrgTavlero_IStartGameEventsInterface> m_events;
};

// A text as the table's 100-byte (or 500-byte) text record: GBK bytes, cut at a whole character, then
// zero bytes.
QByteArray TextRecord(const QString& text, int size = 100);
QByteArray PersonRecord(const LobbyPerson& person);

} // namespace tavlero
