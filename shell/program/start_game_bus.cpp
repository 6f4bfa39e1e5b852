/*
 * Puts a StartGame on the session bus. Each incoming call first passes NoteCaller, then Take turns
 * its byte arrays into records, and the target is called only when all of them fit. Callers are
 * remembered by bus name, and a service watcher reports when one goes away; the two LobbyWatch
 * callbacks follow from that. In the other direction this object is the target's event sink and
 * sends AgreeOrNot out as a bus signal. Export has to run before calls arrive, since it creates
 * the watcher.
 */
#include "shell/program/start_game_bus.h"

#include "protocol/person.h"
#include "contract/bus_names.h"
#include "start_game_adaptor.h"

#include <QCoreApplication>
#include <QDBusConnectionInterface>
#include <QDBusMetaType>
#include <QDBusServiceWatcher>
#include <cstring>

namespace tavlero {

namespace {

template <class Record> constexpr std::size_t SizeOf() {
    if constexpr (std::is_same_v<Record, PERSON>) {
        return PERSON::kSize;
    } else {
        return Record::kSize;
    }
}

// The pointer leads into the caller's optional, so it is good only until the calling method
// returns; the target must not keep it.
template <class Record> const Record* Ptr(const std::optional<Record>& record) {
    return record ? &*record : nullptr;
}

} // namespace

CStartGameBus::CStartGameBus(StartGame& target, LobbyWatch watch)
    : m_target(target), m_watch(std::move(watch)), m_events(new _IStartGameEventsAdaptor(this)) {
    // Not kept in a member: as a child of this object the adaptor is found by ExportAdaptors and
    // deleted with its parent.
    new IStartGameAdaptor(this);
    // The room levels travel as an array of 16-bit values; the bus knows the type by this name.
    qDBusRegisterMetaType<QList<short>>();
    m_target.SetEvents(this);
}

// The target holds a plain pointer to this object, which would dangle after destruction. The
// target must therefore still be alive at this point.
CStartGameBus::~CStartGameBus() {
    m_target.SetEvents(nullptr);
}

// The process id keeps the names of tables running side by side apart: process 4321 gets the
// prefix followed by p4321. The letter is there because an element of a well-known bus name may
// not begin with a digit.
QString CStartGameBus::OwnBusName() {
    return QString::fromLatin1(bus::kTableBusPrefix) + QLatin1Char('p') +
           QString::number(QCoreApplication::applicationPid());
}

// The result tells whether the object is exported and its own name was obtained. Missing the
// well-known name is no failure; it is only noted in m_wellKnown.
bool CStartGameBus::Export(QDBusConnection connection) {
    if (!connection.isConnected()) {
        return false;
    }
    if (!connection.registerObject(QString::fromLatin1(bus::kStartGamePath), this,
                                   QDBusConnection::ExportAdaptors)) {
        return false;
    }
    // Starts without a name to watch; NoteCaller adds each lobby as it first calls.
    m_watcher =
        new QDBusServiceWatcher(QString(), connection, QDBusServiceWatcher::WatchForUnregistration, this);
    connect(m_watcher, &QDBusServiceWatcher::serviceUnregistered, this, &CStartGameBus::OnLobbyLeft);
    // The names are taken after the object is registered, so a lobby that sees a name appear finds
    // the object behind it.
    const bool own = connection.registerService(OwnBusName());
    // Only the first table of the session serves the well-known name; the others keep their own.
    m_wellKnown = connection.registerService(QString::fromLatin1(bus::kStartGameService));
    return own;
}

// Runs before the records are checked, so a caller whose first record is refused still counts as
// arrived. A direct call from inside the program has no bus message and is not counted.
void CStartGameBus::NoteCaller() {
    if (!calledFromDBus()) {
        return;
    }
    const QString caller = message().service();
    // Only a sender's first call counts: SetMe, AddPerson and ShowWindow from the same bus name
    // give one arrived().
    if (caller.isEmpty() || m_lobbies.contains(caller)) {
        return;
    }
    m_lobbies.insert(caller);
    if (m_watcher != nullptr) {
        m_watcher->addWatchedService(caller);
    }
    if (m_watch.arrived) {
        m_watch.arrived();
    }
}

// Removing the name first pairs the callbacks: left() runs once for a lobby that was noted, and a
// name not in the set changes nothing.
void CStartGameBus::OnLobbyLeft(const QString& name) {
    if (!m_lobbies.remove(name)) {
        return;
    }
    m_watcher->removeWatchedService(name);
    if (m_watch.left) {
        m_watch.left();
    }
}

// True means the call may go on, with an empty `out` for a parameter left out. False means the
// bytes were refused and, for a bus call, the error reply has been sent, so the caller must return
// without touching the target.
template <class Record>
bool CStartGameBus::Take(const QByteArray& bytes, const char* parameter, std::optional<Record>& out) {
    constexpr std::size_t size = SizeOf<Record>();
    // An empty array stands for a null record. A person has no such form, so empty bytes go on to
    // the size check and are refused there.
    if (bytes.isEmpty() && !std::is_same_v<Record, PERSON>) {
        out.reset();
        return true;
    }
    // The size must match exactly, with no padding or cutting: 99 bytes for a GAMESTR are answered
    // with "must be 100 bytes, not 99".
    if (static_cast<std::size_t>(bytes.size()) != size) {
        if (calledFromDBus()) {
            sendErrorReply(QString::fromLatin1(bus::kWrongSizeError),
                           QStringLiteral("%1 must be %2 bytes, not %3")
                               .arg(QString::fromLatin1(parameter))
                               .arg(size)
                               .arg(bytes.size()));
        }
        return false;
    }
    const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.constData());
    if constexpr (std::is_same_v<Record, PERSON>) {
        // The size is already known to fit, so a failure here is about the content and gets its
        // own error name.
        auto decoded = PERSON::Decode(std::span<const std::uint8_t>(data, size));
        if (!decoded) {
            if (calledFromDBus()) {
                sendErrorReply(
                    QString::fromLatin1(bus::kBadRecordError),
                    QStringLiteral("%1 is not a person record").arg(QString::fromLatin1(parameter)));
            }
            return false;
        }
        out = std::move(*decoded);
    } else {
        Record record;
        // Fills the record's array completely. It need not contain a zero byte, since
        // FixedText::Text also stops at the array's end.
        std::memcpy(record.str.data(), data, size);
        out = record;
    }
    return true;
}

void CStartGameBus::AgreeOrNot(std::int16_t roomno, std::int16_t isagree, std::int32_t joined_id) {
    // Emitted on the adaptor because ExportAdaptors publishes the adaptors' signals, not those of
    // this object itself.
    Q_EMIT m_events->AgreeOrNot(roomno, isagree, joined_id);
}

void CStartGameBus::ShowWindow() {
    NoteCaller();
    m_target.ShowWindow();
}

void CStartGameBus::AddPerson(const QByteArray& per) {
    NoteCaller();
    std::optional<PERSON> person;
    // Take refuses empty bytes for a person, so the target gets a real record here, not a null
    // pointer.
    if (Take(per, "per", person)) {
        m_target.AddPerson(Ptr(person));
    }
}

void CStartGameBus::SetMe(const QByteArray& str) {
    NoteCaller();
    std::optional<GAMESTR> name;
    if (Take(str, "str", name)) {
        m_target.SetMe(Ptr(name));
    }
}

void CStartGameBus::SetSeatNum(qint16 num) {
    NoteCaller();
    m_target.SetSeatNum(num);
}

void CStartGameBus::SetGameSockIp(const QByteArray& ipstr, qint16 port) {
    NoteCaller();
    std::optional<GAMESTR> address;
    if (Take(ipstr, "ipstr", address)) {
        m_target.SetGameSockIp(Ptr(address), port);
    }
}

void CStartGameBus::SetChatSockIp(const QByteArray& ipstr, qint16 port) {
    NoteCaller();
    std::optional<GAMESTR> address;
    if (Take(ipstr, "ipstr", address)) {
        m_target.SetChatSockIp(Ptr(address), port);
    }
}

void CStartGameBus::AddRoomInfo(qint16 deskno, qint16 levelnum, const QList<short>& levels) {
    NoteCaller();
    // The lobby passes the first of its levels; an empty list is a pointer left out.
    const std::int16_t first = levels.isEmpty() ? 0 : levels.front();
    // The pointer covers one value only, while levelnum goes on as sent: with levels 7, 8, 9 the
    // target sees 7 and must not read levels[1].
    m_target.AddRoomInfo(deskno, levelnum, levels.isEmpty() ? nullptr : &first);
}

void CStartGameBus::SetWatchStyle(qint16 iswatch) {
    NoteCaller();
    m_target.SetWatchStyle(iswatch);
}

void CStartGameBus::SetFontFactor(const QByteArray& fontstr, qint32 fontcharset) {
    NoteCaller();
    std::optional<GAMESTR> font;
    if (Take(fontstr, "fontstr", font)) {
        m_target.SetFontFactor(Ptr(font), fontcharset);
    }
}

void CStartGameBus::SetSubType(qint16 servicetype, qint16 gametype, qint16 subtype, qint16 termtype) {
    NoteCaller();
    m_target.SetSubType(servicetype, gametype, subtype, termtype);
}

void CStartGameBus::SetAdvUrl(const QByteArray& gameadv, const QByteArray& tableadv) {
    NoteCaller();
    std::optional<GAMESTR> game, table;
    // The && stops at the first record that is refused, so one call sends at most one error reply.
    if (Take(gameadv, "gameadv", game) && Take(tableadv, "tableadv", table)) {
        m_target.SetAdvUrl(Ptr(game), Ptr(table));
    }
}

void CStartGameBus::SetProxyStyle(qint16 isuseproxy, qint16 issock4, qint16 ispasswd) {
    NoteCaller();
    m_target.SetProxyStyle(isuseproxy, issock4, ispasswd);
}

void CStartGameBus::SetProxy(const QByteArray& ipstr, qint16 port, const QByteArray& username,
                             const QByteArray& passwd) {
    NoteCaller();
    std::optional<GAMESTR> address, user, password;
    // All three records are taken before the target is called, so a password of the wrong size
    // leaves the stored proxy address and user as they were.
    if (Take(ipstr, "ipstr", address) && Take(username, "username", user) &&
        Take(passwd, "passwd", password)) {
        m_target.SetProxy(Ptr(address), port, Ptr(user), Ptr(password));
    }
}

void CStartGameBus::SetListHead(const QByteArray& listhead, qint16 size) {
    NoteCaller();
    std::optional<BIG_GAMESTR> head;
    if (Take(listhead, "listhead", head)) {
        m_target.SetListHead(Ptr(head), size);
    }
}

void CStartGameBus::SetComInfo(const QByteArray& cominfo) {
    NoteCaller();
    std::optional<GAMESTR> info;
    if (Take(cominfo, "cominfo", info)) {
        m_target.SetComInfo(Ptr(info));
    }
}

void CStartGameBus::SetReviewFileName(const QByteArray& filename) {
    NoteCaller();
    std::optional<GAMESTR> name;
    if (Take(filename, "filename", name)) {
        m_target.SetReviewFileName(Ptr(name));
    }
}

void CStartGameBus::SetDoubleStyle(qint16 isdouble) {
    NoteCaller();
    m_target.SetDoubleStyle(isdouble);
}

void CStartGameBus::SetDllFileName(const QByteArray& filename) {
    NoteCaller();
    std::optional<GAMESTR> name;
    if (Take(filename, "filename", name)) {
        m_target.SetDllFileName(Ptr(name));
    }
}

void CStartGameBus::SetCurrentDirectory(const QByteArray& filename) {
    NoteCaller();
    std::optional<GAMESTR> name;
    if (Take(filename, "filename", name)) {
        m_target.SetCurrentDirectory(Ptr(name));
    }
}

void CStartGameBus::Join_Team(const QByteArray& username, qint32 joined_id) {
    NoteCaller();
    std::optional<GAMESTR> name;
    if (Take(username, "username", name)) {
        // The target puts its question to the user inside this call, so the method returns only
        // after the answer.
        m_target.Join_Team(Ptr(name), joined_id);
    }
}

void CStartGameBus::SetAdvMessage(const QByteArray& chatinfo, qint16 size, const QByteArray& linkstr,
                                  const QByteArray& chatstr) {
    NoteCaller();
    std::optional<BIG_GAMESTR> info, chat;
    std::optional<GAMESTR> link;
    // Each record may be left out on its own; the target then gets a null pointer for that one and
    // still queues the line.
    if (Take(chatinfo, "chatinfo", info) && Take(linkstr, "linkstr", link) &&
        Take(chatstr, "chatstr", chat)) {
        m_target.SetAdvMessage(Ptr(info), size, Ptr(link), Ptr(chat));
    }
}

void CStartGameBus::SetLevel(qint32 score_per_level) {
    NoteCaller();
    m_target.SetLevel(score_per_level);
}

void CStartGameBus::AddLevelInfo(const QByteArray& info) {
    NoteCaller();
    std::optional<GAMESTR> level;
    if (Take(info, "info", level)) {
        m_target.AddLevelInfo(Ptr(level));
    }
}

void CStartGameBus::AddRoomInfo1(qint16 deskno, qint16 sendtime, qint16 roomid) {
    NoteCaller();
    m_target.AddRoomInfo1(deskno, sendtime, roomid);
}

void CStartGameBus::SetMyID(qint32 id) {
    NoteCaller();
    m_target.SetMyID(id);
}

void CStartGameBus::ShowInstantMessage(qint32 fromid, qint32 toid, const QByteArray& message, qint16 size) {
    NoteCaller();
    std::optional<BIG_GAMESTR> text;
    // The message travels as a full 500-byte record however short its text is; the target finds
    // the end by the first zero byte, not by size.
    if (Take(message, "message", text)) {
        m_target.ShowInstantMessage(fromid, toid, Ptr(text), size);
    }
}

void CStartGameBus::SetPageUrl(const QByteArray& pageurl, const QByteArray& helpurl) {
    NoteCaller();
    std::optional<GAMESTR> page, help;
    // Both records must fit, so a page address of the wrong size also keeps the help address from
    // being stored.
    if (Take(pageurl, "pageurl", page) && Take(helpurl, "helpurl", help)) {
        m_target.SetPageUrl(Ptr(page), Ptr(help));
    }
}

} // namespace tavlero
