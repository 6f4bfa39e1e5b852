/*
 * Starts a table client or joins a running one, hands it a table description through D-Bus calls
 * and prints what comes back. StartTable ends in Attach, which makes the two proxies; SetUpTable
 * and SendExtras use the method proxy unchecked, so a successful Attach must come first. Setup
 * calls block one by one in Answered, while an invitation is left pending and its outcome arrives
 * as a signal, which needs a running event loop. Progress goes to m_out and failures to m_err,
 * flushed at once.
 */
#include "lobby/lobby_client.h"

#include "platform/gbk.h"
#include "protocol/person.h"
#include "contract/bus_names.h"
#include "start_game_interface.h"

#include <QDBusConnectionInterface>
#include <QDBusPendingCallWatcher>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QThread>
#include <QTimer>

namespace tavlero {

QByteArray TextRecord(const QString& text, int size) {
    // The cut is at size - 1, so at least one zero byte ends the text. With size 100, sixty
    // two-byte characters make 120 bytes; 99 would split one, so 98 bytes (49 characters) stay and
    // two zeros fill the record.
    const std::string gbk = ToGbk(text);
    const std::string_view fit = CutGbk(gbk, static_cast<std::size_t>(size - 1));
    QByteArray bytes(fit.data(), static_cast<qsizetype>(fit.size()));
    bytes.resize(size, '\0');
    return bytes;
}

QByteArray PersonRecord(const LobbyPerson& person) {
    PERSON p;
    p.id = person.id;
    p.username = ToGbk(person.username);
    p.nickname = ToGbk(person.nickname);
    p.headpicid = person.headpic;
    // A watcher gets status 5 and watchno 0, anyone else status 4 and watchno -1; the two fields
    // must change together.
    p.status = person.watcher ? 5 : 4;
    p.seatno = person.seat;
    p.watchno = person.watcher ? 0 : -1;
    p.is_permit_watch = 1;
    const auto bytes = p.Encode();
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
}

LobbyClient::LobbyClient(QDBusConnection bus, TableDescription description, QTextStream& out,
                         QTextStream& err)
    : m_bus(std::move(bus)), m_d(std::move(description)), m_out(out), m_err(err) {
    // The table's own output passes straight to the lobby's, instead of gathering unread in
    // QProcess.
    m_table.setProcessChannelMode(QProcess::ForwardedChannels);
}

// Defined here because the header only declares the proxy classes, and unique_ptr needs the
// complete types to delete them.
LobbyClient::~LobbyClient() = default;

bool LobbyClient::StartTable(const QString& program, int waitMs) {
    m_table.start(program, {QStringLiteral("-Embedding")});
    if (!m_table.waitForStarted(10000)) {
        m_err << "cannot start the table client " << program << ": " << m_table.errorString() << "\n";
        m_err.flush();
        return false;
    }
    // The name is built from the process id, so process 4321 is awaited under a name ending in
    // p4321 and another running table cannot be mistaken for it.
    const QString name =
        QString::fromLatin1(bus::kTableBusPrefix) + QLatin1Char('p') + QString::number(m_table.processId());
    QElapsedTimer waited;
    waited.start();
    // Asks the bus about every 50 ms and gives up early when the process has ended. The short
    // event loop, rather than a plain sleep, lets QProcess notice that end.
    while (!m_bus.interface()->isServiceRegistered(name)) {
        if (m_table.state() == QProcess::NotRunning || waited.elapsed() > waitMs) {
            m_err << "the table client did not offer " << name << " on the session bus\n";
            m_err.flush();
            return false;
        }
        QEventLoop loop;
        QTimer::singleShot(50, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return Attach(name);
}

bool LobbyClient::Attach(const QString& busName) {
    m_busName = busName;
    const QString path = QString::fromLatin1(bus::kStartGamePath);
    m_object = std::make_unique<OrgTavleroIStartGameInterface>(busName, path, m_bus);
    // Join_Team waits for the user; the table's own countdown ends it well within this.
    m_object->setTimeout(120000);
    if (!m_object->isValid()) {
        m_err << "no table object at " << busName << "\n";
        m_err.flush();
        return false;
    }
    // The signal is connected before any setup call or invitation goes out, so an early answer is
    // not missed.
    m_events = std::make_unique<OrgTavlero_IStartGameEventsInterface>(busName, path, m_bus);
    connect(m_events.get(), &OrgTavlero_IStartGameEventsInterface::AgreeOrNot, this, &LobbyClient::AgreeOrNot);
    // The pid is 0 when Attach was called directly, since this object then started no process.
    m_out << "table: pid " << m_table.processId() << " on " << busName << "\n";
    m_out.flush();
    return true;
}

bool LobbyClient::Answered(const char* method, QDBusPendingReply<> reply) {
    // Blocks the caller until the reply, an error or the proxy's two-minute timeout; a timeout
    // counts as a refusal.
    reply.waitForFinished();
    if (reply.isError()) {
        m_err << method << " refused: " << reply.error().name() << ": " << reply.error().message() << "\n";
        m_err.flush();
        return false;
    }
    return true;
}

bool LobbyClient::SetUpTable() {
    OrgTavleroIStartGameInterface& table = *m_object;
    auto g = [](const QString& text) { return TextRecord(text); };
    // An unset proxy user or password goes as an array of no bytes, whereas g of an empty text is
    // a full record of 100 zeros.
    const QByteArray none;

    for (const LobbyPerson& person : m_d.persons) {
        if (!Answered("AddPerson", table.AddPerson(PersonRecord(person)))) {
            return false;
        }
    }
    // The local user by name searches the persons just given; by id it needs nobody.
    if (m_d.me && !Answered("SetMe", table.SetMe(g(*m_d.me)))) {
        return false;
    }
    if (m_d.myId && !Answered("SetMyID", table.SetMyID(static_cast<std::int32_t>(*m_d.myId)))) {
        return false;
    }
    // The && chain keeps the order and stops at the first refusal, so ShowWindow is reached only
    // after the table has accepted everything before it.
    const bool ok =
        Answered("SetSeatNum", table.SetSeatNum(m_d.seats)) &&
        Answered("SetWatchStyle", table.SetWatchStyle(m_d.watchStyle)) &&
        Answered("SetSubType", table.SetSubType(m_d.servicetype, m_d.gametype, m_d.subtype, 0)) &&
        Answered("AddRoomInfo1", table.AddRoomInfo1(m_d.desk, 0, m_d.room)) &&
        Answered("SetGameSockIp", table.SetGameSockIp(g(m_d.serverAddress), m_d.serverPort)) &&
        Answered("SetProxyStyle", table.SetProxyStyle(m_d.useProxy ? 1 : 0, m_d.proxyStyle,
                                                      m_d.proxyPassword.isEmpty() ? 0 : 1)) &&
        Answered("SetProxy", table.SetProxy(g(m_d.proxyAddress), m_d.proxyPort,
                                            m_d.proxyUser.isEmpty() ? none : g(m_d.proxyUser),
                                            m_d.proxyPassword.isEmpty() ? none : g(m_d.proxyPassword))) &&
        Answered("SetAdvUrl", table.SetAdvUrl(g(m_d.advertUrl), g(QString()))) &&
        Answered("SetPageUrl", table.SetPageUrl(g(QString()), g(m_d.helpUrl))) &&
        Answered("ShowWindow", table.ShowWindow());
    return ok;
}

void LobbyClient::SendExtras() {
    if (!m_d.message.isEmpty()) {
        // The result is dropped on purpose of order: a refused message is reported, and the
        // invitation is still sent.
        Answered("ShowInstantMessage", m_object->ShowInstantMessage(0, 0, TextRecord(m_d.message, 500), 0));
    }
    if (m_d.invite) {
        // The table asks its user; the answer comes later, as an event or not at all.
        QDBusPendingCall pending = m_object->Join_Team(TextRecord(m_d.invite->first), m_d.invite->second);
        // The watcher deletes itself once finished, and as a child of this object it goes with it
        // if the reply never comes. Success prints nothing, as it says only that the call
        // returned.
        auto* watcher = new QDBusPendingCallWatcher(pending, this);
        connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* w) {
            if (w->isError()) {
                m_err << "Join_Team refused: " << w->error().message() << "\n";
                m_err.flush();
            }
            w->deleteLater();
        });
    }
}

void LobbyClient::AgreeOrNot(qint16 roomno, qint16 isagree, qint32 joined_id) {
    m_out << "AgreeOrNot roomno=" << roomno << " isagree=" << isagree << " joined_id=" << joined_id << "\n";
    m_out.flush();
}

} // namespace tavlero
