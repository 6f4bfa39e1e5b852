#pragma once
// The table's automation object on the session bus: the lobby's 27 calls with their records as byte
// arrays, passed on to the StartGame object, and its event AgreeOrNot as a signal. The interface is
// contract/org.tavlero.StartGame.xml; the adaptors generated from it call the methods below. The names
// a lobby uses are in contract/bus_names.h.
//
// A record of the wrong size, or a person record that does not decode, is refused with a D-Bus error
// and the call changes nothing. An empty byte array stands for a record the lobby left out. Each bus
// connection that calls counts as one lobby holding the object until it leaves the bus; the shutdown
// monitor hears of both.

#include "shell/automation/start_game.h"

#include <QByteArray>
#include <QDBusConnection>
#include <QDBusContext>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <functional>
#include <optional>

class QDBusServiceWatcher;
class _IStartGameEventsAdaptor;

namespace tavlero {

// Q_OBJECT makes the call's context (QDBusContext) reach this object through its adaptors.
class CStartGameBus final : public QObject, protected QDBusContext, public StartGameEvents {
    Q_OBJECT

public:
    // The lobby's arrival and departure, for the shutdown monitor.
    struct LobbyWatch {
        std::function<void()> arrived;
        std::function<void()> left;
    };

    CStartGameBus(StartGame& target, LobbyWatch watch = {});
    ~CStartGameBus() override;

    // Exports the object on the connection and takes this process's own name and, when free, the
    // well-known name. False when the object or the own name could not be registered.
    bool Export(QDBusConnection connection);
    // This process's own name: kTableBusPrefix + "p" + the process id.
    static QString OwnBusName();
    bool HoldsWellKnownName() const { return m_wellKnown; }
    int LobbyCount() const { return static_cast<int>(m_lobbies.size()); }

    void AgreeOrNot(std::int16_t roomno, std::int16_t isagree, std::int32_t joined_id) override;

    // The interface's methods, in the lobby's order.
    void ShowWindow();
    void AddPerson(const QByteArray& per);
    void SetMe(const QByteArray& str);
    void SetSeatNum(qint16 num);
    void SetGameSockIp(const QByteArray& ipstr, qint16 port);
    void SetChatSockIp(const QByteArray& ipstr, qint16 port);
    void AddRoomInfo(qint16 deskno, qint16 levelnum, const QList<short>& levels);
    void SetWatchStyle(qint16 iswatch);
    void SetFontFactor(const QByteArray& fontstr, qint32 fontcharset);
    void SetSubType(qint16 servicetype, qint16 gametype, qint16 subtype, qint16 termtype);
    void SetAdvUrl(const QByteArray& gameadv, const QByteArray& tableadv);
    void SetProxyStyle(qint16 isuseproxy, qint16 issock4, qint16 ispasswd);
    void SetProxy(const QByteArray& ipstr, qint16 port, const QByteArray& username, const QByteArray& passwd);
    void SetListHead(const QByteArray& listhead, qint16 size);
    void SetComInfo(const QByteArray& cominfo);
    void SetReviewFileName(const QByteArray& filename);
    void SetDoubleStyle(qint16 isdouble);
    void SetDllFileName(const QByteArray& filename);
    void SetCurrentDirectory(const QByteArray& filename);
    void Join_Team(const QByteArray& username, qint32 joined_id);
    void SetAdvMessage(const QByteArray& chatinfo, qint16 size, const QByteArray& linkstr,
                       const QByteArray& chatstr);
    void SetLevel(qint32 score_per_level);
    void AddLevelInfo(const QByteArray& info);
    void AddRoomInfo1(qint16 deskno, qint16 sendtime, qint16 roomid);
    void SetMyID(qint32 id);
    void ShowInstantMessage(qint32 fromid, qint32 toid, const QByteArray& message, qint16 size);
    void SetPageUrl(const QByteArray& pageurl, const QByteArray& helpurl);

private:
    // The record in the bytes, nothing for an empty array; false (after the error reply) for a wrong size.
    template <class Record>
    bool Take(const QByteArray& bytes, const char* parameter, std::optional<Record>& out);
    void NoteCaller();
    void OnLobbyLeft(const QString& name);

    StartGame& m_target;
    LobbyWatch m_watch;
    _IStartGameEventsAdaptor* m_events;
    QDBusServiceWatcher* m_watcher = nullptr;
    QSet<QString> m_lobbies;
    bool m_wellKnown = false;
};

} // namespace tavlero
