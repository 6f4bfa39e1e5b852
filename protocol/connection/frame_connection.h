#pragma once
// What the table's main frame does to keep the game server in reach: connecting and reconnecting, the
// login, reading each message as a 32-byte header and then its body, decoding it once into its record
// (the client-bound route table, protocol/server_records.h: a body that does not decode is refused and
// logged there and reaches nobody), acting on the messages about the connection itself, handing every
// other message's record to its owners as a shared CMessageRev envelope (posted as WM_SERVER_MESSAGE, in
// registration order, to each registered receiver that owns the record's kind, protocol/connection/
// record_owners.h: the game's to the table model, the people's to the registry, the chat's to the chat),
// the keep-alive, login and silence watchdogs, and deciding what a request to close the table means. It changes none of the game's values: what it learns of its
// link and of the server ending the table it tells the table model (LinkEvents).
//
// A plain class: the frame window owns one, passes its WM_CLOSE to OnCloseRequest and closes when that
// says so. The socket control's events and the frame's timers 3, 6 and 7 arrive here directly.
//
// The bytes are read with the one client-bound reader (protocol/client_bound_reader.h). A header whose
// length the table could not sensibly hold (a body above 32735 bytes, so a message above 32767, or a
// 661, 662, 3010 or 663 whose length disagrees with how it is read) is taken for a broken connection:
// nothing is allocated or awaited for it, and the table disconnects and reconnects as after a silence.

#include "platform/timers.h"
#include "protocol/client_bound_reader.h"
#include "protocol/connection/communication_layer.h"
#include "protocol/connection/link_events.h"
#include "protocol/connection/record_owners.h"
#include "protocol/server_records.h"
#include "protocol/socket_control.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace tavlero {

class CMessageRev;
class FrameHost;
class ProtocolState;
class TableContext;
class TablePeople;

class CFrameConnection final : public CSocketControlListener,
                               public platform::TimerReceiver,
                               public OutgoingTarget {
public:
    static constexpr int kKeepAliveTimer = 3;
    static constexpr int kLoginTimer = 6;
    static constexpr int kSilenceTimer = 7;
    static constexpr int kKeepAliveMs = 30000;
    static constexpr int kLoginMs = 150000;
    static constexpr int kSilenceMs = 45000;
    static constexpr int kRetryMs = 5000;
    // The watchdog expiry after which the table gives up.
    static constexpr int kMaxAttempts = 3;
    // The largest server body the table takes: a whole message fits the control's 16-bit count.
    static constexpr std::uint32_t kMaxBody = kMaxServerBody;

    // Becomes the control's listener and the outgoing path's target; neither is owned, and both outlive
    // the connection, as does the table's protocol state, which the outgoing path numbers its messages
    // with.
    CFrameConnection(TableContext& table, ProtocolState& state, CSocketControl& control,
                     CCommunicationLayer& outgoing, const TablePeople& people, FrameHost& host);
    ~CFrameConnection() override;
    CFrameConnection(const CFrameConnection&) = delete;
    CFrameConnection& operator=(const CFrameConnection&) = delete;

    // The frame window, which is the table's main window: CloseTable posts its close request there, and
    // a failed attempt is noted in the chat only while it exists.
    void SetFrameWindow(QObject* frame) { m_frameWindow = frame; }
    // The owner of the table's state, told of the link and of the server ending the table (not owned; a
    // table without one keeps its values as they are).
    void SetLinkEvents(LinkEvents* events) { m_linkEvents = events; }

    void ConnectToServer();
    // Appends a receiver of the records of the kinds given to the list that receives server messages;
    // nothing is ever removed. A receiver that goes away simply receives nothing more.
    void RegisterWindow(QObject* window, RecordKinds kinds = kAllRecords);
    void Broadcast(MessageType type, std::int32_t length, std::span<const std::uint8_t> body) override;
    // Marks the table as closing and asks the main window to close.
    void CloseTable();
    // A request to close the table reached the frame (its close box, or CloseTable). True when the frame
    // closes now; false when it stays (the user chose to wait, or the exit dialog decides).
    bool OnCloseRequest();

    void OnConnected(std::int16_t result) override;
    void OnReceive(std::span<const std::uint8_t> data) override;
    void onTimer(int id) override;

    CSocketControl* Control() override { return &m_control; }
    const TablePeople* People() const override { return &m_people; }
    void RestartKeepAliveTimer() override;

    bool ExpectHeader() const { return m_reader.ExpectsHeader(); }
    std::int16_t CurrentType() const { return m_currentType; }
    std::int32_t CurrentLength() const { return m_currentLength; }
    bool Closing() const { return m_closing; }
    std::int16_t ReconnectAttempts() const { return m_attempts; }

private:
    void OnMessage(ServerMessage message);
    // The messages about the connection itself, each by its record; false when the message ended the
    // table and is not handed on. Every other message is handed on as it is.
    bool ActOn(const ServerRecord& record);
    // What a refused message still means: a server's quit ends the table, an answer ends the login
    // watchdog. Never handed on.
    bool ActOnRefused(MessageType type);
    bool On(const Incoming<MSG_PERSON_ENTERED>& incoming);
    bool On(const Incoming<MSG_CONNECT_RESULT>& incoming);
    bool On(const Incoming<MSG_LOGGED_IN_ELSEWHERE>& incoming);
    bool On(const Incoming<MSG_SEQUENCE_HANDSHAKE>& incoming);
    bool On(const Incoming<MSG_QUIT>& incoming);
    bool On(const Incoming<MSG_LEAVE>& incoming);
    bool On(const Incoming<MSG_EXIT_REQUEST>& incoming);
    bool On(const Incoming<MSG_EXIT_REFUSED>& incoming);
    bool On(const Incoming<MSG_PERSON_LIST>& incoming);
    template <MessageType Type> bool On(const Incoming<Type>&) { return true; }
    // The server ended the table (3026), naming why when its record came through.
    void EndByServer(const QuitRecord* quit);
    bool IsMe(std::uint32_t id) const;
    void Tell(void (LinkEvents::*event)());
    void AskFor(std::size_t size);
    // Posts one envelope to every registered receiver of its kind, in registration order.
    void Deliver(const std::shared_ptr<const CMessageRev>& envelope);
    void SendLogin();
    void OnLoginExpired();
    void OnSilenceExpired();
    void SaveIfGameRan();
    void SendQuit();
    QString Title() const;

    ProtocolState& State() { return m_state; }
    CCommunicationLayer& Outgoing();

    TableContext& m_table;
    ProtocolState& m_state;
    CSocketControl& m_control;
    CCommunicationLayer& m_outgoing;
    const TablePeople& m_people;
    FrameHost& m_host;
    QPointer<QObject> m_frameWindow;
    LinkEvents* m_linkEvents = nullptr;
    struct Receiver {
        QPointer<QObject> window;
        RecordKinds kinds;
    };
    std::vector<Receiver> m_windows;

    ClientBoundReader m_reader;
    std::int32_t m_requested = 32; // the receive size asked for last
    std::int16_t m_currentType = -1;
    std::int32_t m_currentLength = 0;
    bool m_closing = false;
    std::int16_t m_attempts = 0;
};

} // namespace tavlero
