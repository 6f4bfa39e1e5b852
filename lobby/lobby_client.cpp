#include "lobby/lobby_client.h"

#include "platform/gbk.h"
#include "players/person.h"
#include "shell/app/bus_names.h"

#include <QDBusConnectionInterface>
#include <QDBusInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QThread>
#include <QTimer>

namespace tavlero {

QByteArray TextRecord(const QString& text, int size) {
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
    m_table.setProcessChannelMode(QProcess::ForwardedChannels);
}

LobbyClient::~LobbyClient() = default;

bool LobbyClient::StartTable(const QString& program, int waitMs) {
    m_table.start(program, {QStringLiteral("-Embedding")});
    if (!m_table.waitForStarted(10000)) {
        m_err << "cannot start the table client " << program << ": " << m_table.errorString() << "\n";
        m_err.flush();
        return false;
    }
    const QString name =
        QString::fromLatin1(bus::kTableBusPrefix) + QLatin1Char('p') + QString::number(m_table.processId());
    QElapsedTimer waited;
    waited.start();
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
    m_object = std::make_unique<QDBusInterface>(busName, QString::fromLatin1(bus::kStartGamePath),
                                                QString::fromLatin1(bus::kStartGameInterface), m_bus);
    // Join_Team waits for the user; the table's own countdown ends it well within this.
    m_object->setTimeout(120000);
    if (!m_object->isValid()) {
        m_err << "no table object at " << busName << "\n";
        m_err.flush();
        return false;
    }
    m_bus.connect(busName, QString::fromLatin1(bus::kStartGamePath),
                  QString::fromLatin1(bus::kStartGameEventsInterface), QStringLiteral("AgreeOrNot"), this,
                  SLOT(AgreeOrNot(qint16, qint16, qint32)));
    m_out << "table: pid " << m_table.processId() << " on " << busName << "\n";
    m_out.flush();
    return true;
}

bool LobbyClient::Call(const char* method, const QVariantList& arguments) {
    const QDBusMessage reply =
        m_object->callWithArgumentList(QDBus::Block, QString::fromLatin1(method), arguments);
    if (reply.type() == QDBusMessage::ErrorMessage) {
        m_err << method << " refused: " << reply.errorName() << ": " << reply.errorMessage() << "\n";
        m_err.flush();
        return false;
    }
    return true;
}

bool LobbyClient::SetUpTable() {
    auto n = [](std::int16_t v) { return QVariant::fromValue<qint16>(v); };
    auto i = [](std::int32_t v) { return QVariant::fromValue<qint32>(v); };
    auto g = [](const QString& text) { return QVariant::fromValue(TextRecord(text)); };
    const QVariant none = QVariant::fromValue(QByteArray());

    for (const LobbyPerson& person : m_d.persons) {
        if (!Call("AddPerson", {QVariant::fromValue(PersonRecord(person))})) {
            return false;
        }
    }
    // The local user by name searches the persons just given; by id it needs nobody.
    if (m_d.me && !Call("SetMe", {g(*m_d.me)})) {
        return false;
    }
    if (m_d.myId && !Call("SetMyID", {i(static_cast<std::int32_t>(*m_d.myId))})) {
        return false;
    }
    const bool ok = Call("SetSeatNum", {n(m_d.seats)}) && Call("SetWatchStyle", {n(m_d.watchStyle)}) &&
                    Call("SetSubType", {n(m_d.servicetype), n(m_d.gametype), n(m_d.subtype), n(0)}) &&
                    Call("AddRoomInfo1", {n(m_d.desk), n(0), n(m_d.room)}) &&
                    Call("SetGameSockIp", {g(m_d.serverAddress), n(m_d.serverPort)}) &&
                    Call("SetProxyStyle", {n(m_d.useProxy ? 1 : 0), n(m_d.proxyStyle),
                                           n(m_d.proxyPassword.isEmpty() ? 0 : 1)}) &&
                    Call("SetProxy", {g(m_d.proxyAddress), n(m_d.proxyPort),
                                      m_d.proxyUser.isEmpty() ? none : g(m_d.proxyUser),
                                      m_d.proxyPassword.isEmpty() ? none : g(m_d.proxyPassword)}) &&
                    Call("SetAdvUrl", {g(m_d.advertUrl), g(QString())}) &&
                    Call("SetPageUrl", {g(QString()), g(m_d.helpUrl)}) && Call("ShowWindow", {});
    return ok;
}

void LobbyClient::SendExtras() {
    if (!m_d.message.isEmpty()) {
        Call("ShowInstantMessage",
             {QVariant::fromValue<qint32>(0), QVariant::fromValue<qint32>(0),
              QVariant::fromValue(TextRecord(m_d.message, 500)), QVariant::fromValue<qint16>(0)});
    }
    if (m_d.invite) {
        // The table asks its user; the answer comes later, as an event or not at all.
        QDBusPendingCall pending =
            m_object->asyncCall(QStringLiteral("Join_Team"), TextRecord(m_d.invite->first),
                                QVariant::fromValue<qint32>(m_d.invite->second));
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
