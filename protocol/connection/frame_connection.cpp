#include "protocol/connection/frame_connection.h"

#include "platform/gbk.h"
#include "platform/messages.h"
#include "platform/prompter.h"
#include "platform/table_context.h"
#include "protocol/connection/connection_texts.h"
#include "protocol/connection/frame_host.h"
#include "protocol/connection/message_rev.h"
#include "protocol/connection/protocol_state_access.h"
#include "protocol/connection/table_people.h"
#include "protocol/connection_records.h"
#include "protocol/game_records.h"
#include "protocol/message_header.h"
#include "protocol/move_wire_record.h"

namespace tavlero {

namespace text = connection_text;

namespace {

QString Text(const char* utf8) {
    return QString::fromUtf8(utf8);
}

QString QuitText(std::int16_t reason, const std::string& username) {
    const QString name = FromGbk(username);
    switch (reason) {
    case 1:
        return Text(text::kQuitForced).arg(name);
    case 2:
        return Text(text::kQuitDropped).arg(name);
    case 4:
        return Text(text::kQuitNoCoins).arg(name);
    case 5:
        return Text(text::kQuitLowLevel).arg(name);
    case 6:
        return Text(text::kQuitDissolved);
    default:
        return Text(text::kQuitPlain);
    }
}

// The fixed body a header of this type announces, or 0 for a type whose length is free.
std::uint32_t FixedBodySize(MessageType type) {
    switch (type) {
    case MSG_RESTORE_BEGIN:
        return kRestoreBeginBodySize;
    case MSG_RESTORE_IDLE:
        return kRestoreIdleBodySize;
    case MSG_RESTORE_TABLE:
        return kRestoreTableBodySize;
    case MSG_SEQUENCE_HANDSHAKE:
        return HandshakeRecord::kSize;
    default:
        return 0;
    }
}

// Whether the table can take a body of this length for this type. A 663 may count its moves into its
// length or announce them only in its record; anything else must match its record exactly.
bool AcceptableLength(MessageType type, std::uint32_t length) {
    if (length > CFrameConnection::kMaxBody) {
        return false;
    }
    const std::uint32_t fixed = FixedBodySize(type);
    if (type == MSG_RESTORE_TABLE) {
        return length >= fixed && (length - fixed) % MoveWireRecord::kSize == 0;
    }
    return fixed == 0 || length == fixed;
}

} // namespace

CFrameConnection::CFrameConnection(TableContext& table, CSocketControl& control, const TablePeople& people,
                                   FrameHost& host)
    : m_table(table), m_control(control), m_people(people), m_host(host) {
    m_control.SetListener(this);
    Outgoing().Attach(this);
}

CFrameConnection::~CFrameConnection() {
    if (m_control.Listener() == this) {
        m_control.SetListener(nullptr);
    }
    if (CCommunicationLayer* outgoing = m_table.FindSingle<CCommunicationLayer>();
        outgoing != nullptr && outgoing->Target() == this) {
        outgoing->Attach(nullptr);
    }
    if (m_table.Services().timers != nullptr) {
        for (int id : {kKeepAliveTimer, kLoginTimer, kSilenceTimer}) {
            m_table.GetTimers().stop(*this, id);
        }
    }
}

ProtocolState& CFrameConnection::State() {
    return GetProtocolState(m_table);
}

CCommunicationLayer& CFrameConnection::Outgoing() {
    return m_table.Single<CCommunicationLayer>();
}

QString CFrameConnection::Title() const {
    return m_host.SkinTitle();
}

// --- Connecting ------------------------------------------------------------------------------------------

void CFrameConnection::ConnectToServer() {
    if (m_table.OfflineReview) {
        return;
    }
    const LobbySettings& lobby = m_table.Lobby;
    m_control.Disconnect();
    if (lobby.useProxy) {
        const ProxyCall call = ChooseProxyCall(lobby.proxyStyle, lobby.proxyHasPassword);
        const QString address = FromGbk(lobby.proxyAddress);
        const std::int32_t port = lobby.proxyPort; // widened with its sign
        if (!call.withLogin) {
            m_control.UseProxy(call.kind, address, port);
        } else if (call.kind == 2) {
            m_control.UseProxyLogin(call.kind, address, port, QString(), QString());
        } else {
            m_control.UseProxyLogin(call.kind, address, port, FromGbk(lobby.proxyUser),
                                    FromGbk(lobby.proxyPassword));
        }
    }
    m_control.Connect(FromGbk(lobby.serverAddress), std::int32_t{lobby.serverPort});
}

void CFrameConnection::OnConnected(std::int16_t result) {
    platform::Timers& timers = m_table.GetTimers();
    if (result == 1) {
        Outgoing().MarkConnected();
        m_table.ConnectionDown = 0;
        // A connection that broke inside a body must not leave the new one reading a header as a body.
        m_phase = Phase::kHeader;
        try {
            SendLogin();
            m_requested = static_cast<std::int32_t>(kHeaderSize);
            m_control.SetReceiveSize(m_requested);
        } catch (const SocketControlError&) {
            // The control's failures are dropped here; the login watchdog takes care of a dead link.
        }
        timers.start(*this, kLoginTimer, kLoginMs);
        m_attempts = 0;
    } else if (result == 0) {
        State().Reset();
        m_table.OpponentDropped = false;
        m_table.ConnectionDown = 1;
        timers.start(*this, kSilenceTimer, kRetryMs);
        if (!m_frameWindow.isNull()) {
            m_host.ChatNotice(Text(text::kConnectFailedNotice));
        }
    }
}

void CFrameConnection::SendLogin() {
    const auto me = m_people.GetMe();
    if (!me) {
        m_table.GetPrompter().messageBox(Text(text::kNoUserId), Title());
    }
    // Without the local user in the registry the server gets what is known: the lobby's id for him and no
    // seat, and refuses or ignores the login as it sees fit.
    const LobbySettings& lobby = m_table.Lobby;
    LoginRecord login;
    login.userId = me ? me->id : m_people.LocalUserId();
    login.deskno = lobby.tableNumber;
    login.seatno = me ? me->seatno : std::int16_t{-1};
    login.watchno = me ? me->watchno : std::int16_t{-1};
    login.servicetype = lobby.servicetype;
    login.gametype = lobby.gametype;
    login.subtype = lobby.subtype;
    Outgoing().SendRecord(MSG_LOGIN, login);
}

// --- Receiving -------------------------------------------------------------------------------------------

void CFrameConnection::OnReceive(std::span<const std::uint8_t> data) {
    m_table.GetTimers().start(*this, kSilenceTimer, kSilenceMs);
    // The control delivers exactly what was asked for; anything else means the framing is lost.
    if (data.size() != static_cast<std::size_t>(m_requested)) {
        OnSilenceExpired();
        return;
    }
    if (m_phase == Phase::kHeader) {
        OnHeader(data);
    } else {
        OnBody(data);
    }
}

void CFrameConnection::ExpectNextHeader() {
    m_phase = Phase::kHeader;
    m_requested = static_cast<std::int32_t>(kHeaderSize);
    m_control.SetReceiveSize(m_requested);
}

void CFrameConnection::ExpectBody(std::int32_t size, Phase phase) {
    m_phase = phase;
    m_requested = size;
    m_control.SetReceiveSize(m_requested);
}

void CFrameConnection::OnHeader(std::span<const std::uint8_t> data) {
    const auto bytes = data.first<kHeaderSize>();
    const MessageHeader header = DecodeHeader(bytes);
    if (!CheckHeader(bytes, State().Settings())) {
        const int shownType = static_cast<std::int16_t>(header.type);
        const int shownLength = static_cast<std::int32_t>(header.length);
        m_table.GetPrompter().messageBox(Text(text::kBadHeader).arg(shownType).arg(shownLength), Title());
    }
    m_currentType = static_cast<std::int16_t>(header.type);
    m_currentLength = static_cast<std::int32_t>(header.length);
    if (header.length == 0) {
        ExpectNextHeader();
        Broadcast(header.type, 0, {});
        return;
    }
    if (!AcceptableLength(header.type, header.length)) {
        OnSilenceExpired();
        return;
    }
    // 661, 662 and 663 are read with their record's size; the moves behind a 663 are read separately.
    const std::uint32_t fixed = FixedBodySize(header.type);
    ExpectBody(static_cast<std::int32_t>(fixed != 0 ? fixed : header.length), Phase::kBody);
}

void CFrameConnection::OnBody(std::span<const std::uint8_t> data) {
    const auto type = static_cast<MessageType>(m_currentType);
    if (m_phase == Phase::kRestoreMoves) {
        Broadcast(MSG_RESTORE_MOVES, static_cast<std::int32_t>(data.size()), data);
        ExpectNextHeader();
        return;
    }
    if (type == MSG_RESTORE_TABLE) {
        const auto restore = RestoreState::Decode(data);
        const std::int32_t moves = restore && restore->moveCount > 0 ? restore->moveCount : 0;
        const std::uint32_t movesSize = static_cast<std::uint32_t>(moves) * MoveWireRecord::kSize;
        const auto length = static_cast<std::uint32_t>(m_currentLength);
        // The moves must fit a message, and a length that counts them must count them all.
        if (kRestoreTableBodySize + movesSize > kMaxBody ||
            (length != kRestoreTableBodySize && length != kRestoreTableBodySize + movesSize)) {
            OnSilenceExpired();
            return;
        }
        // Decoded once, here; the table takes the record with the envelope.
        Deliver(std::make_shared<const CMessageRev>(static_cast<std::int32_t>(kRestoreTableBodySize), data,
                                                    restore ? std::optional<RestoreState>(*restore)
                                                            : std::nullopt));
        if (moves > 0) {
            ExpectBody(static_cast<std::int32_t>(movesSize), Phase::kRestoreMoves);
        } else {
            ExpectNextHeader();
        }
        return;
    }
    if (!ActOnBody(data)) {
        // The table is closing; reading stays framed so nothing that still arrives is misread.
        ExpectNextHeader();
        return;
    }
    Broadcast(type == MSG_CHAT_EARLY ? MSG_CHAT : type, m_currentLength, data);
    ExpectNextHeader();
}

bool CFrameConnection::ActOnBody(std::span<const std::uint8_t> data) {
    platform::Timers& timers = m_table.GetTimers();
    const auto me = m_people.GetMe();
    const auto isMe = [&](std::uint32_t id) { return me && me->id == id; };
    switch (static_cast<MessageType>(m_currentType)) {
    case MSG_PERSON_ENTERED: {
        const auto event = PersonEvent::Decode(data);
        if (!event) {
            return true;
        }
        if (!me || (isMe(event->userId) && (event->value1 == 1 || event->value1 == 2))) {
            CloseTable();
            return false;
        }
        if (isMe(event->userId)) {
            m_table.WatchMode = event->value2 == 1 || event->value2 == 2 ? WatchMode::kPlayer : WatchMode::kWatcher;
        }
        return true;
    }
    case MSG_CONNECT_RESULT: {
        timers.stop(*this, kLoginTimer);
        const auto result = ConnectResult::Decode(data);
        if (!result || result->result != 0) {
            return true;
        }
        if (const auto person = m_people.FindById(result->userId)) {
            m_host.Verify(Text(text::kUserConnectFailed).arg(FromGbk(person->nickname)), {}, {});
        }
        CloseTable();
        return false;
    }
    case MSG_LOGGED_IN_ELSEWHERE:
        m_table.TableState = TableState::kEndedByServer;
        m_table.GetPrompter().messageBox(Text(text::kLoggedInElsewhere), Title(),
                                         platform::MessageIcon::Information);
        CloseTable();
        return false;
    case MSG_SEQUENCE_HANDSHAKE: {
        const auto handshake = HandshakeRecord::Decode(data);
        if (handshake) {
            State().TakeHandshake(*handshake);
            Outgoing().SendKeepAlive();
        }
        return true;
    }
    case MSG_QUIT: {
        for (int id : {kKeepAliveTimer, kLoginTimer, kSilenceTimer}) {
            timers.stop(*this, id);
        }
        if (const auto event = PersonEvent::Decode(data)) {
            if (const auto person = m_people.FindById(event->userId)) {
                m_host.Inform(QuitText(event->value2, person->username));
            }
        }
        SaveIfGameRan();
        m_table.TableState = TableState::kEndedByServer;
        CloseTable();
        return false;
    }
    case MSG_LEAVE: {
        const auto leave = LeaveRecord::Decode(data);
        if (leave && isMe(leave->userId)) {
            SaveIfGameRan();
            CloseTable();
        }
        return true;
    }
    case MSG_EXIT_REQUEST: {
        const auto event = PersonEvent::Decode(data);
        if (event && event->value1 != m_people.GetMySeat()) {
            m_host.OpenExitAnswer(event->value1, Text(text::kExitRequested));
        }
        return true;
    }
    case MSG_EXIT_REFUSED: {
        const auto refusal = RefusalRecord::Decode(data);
        if (refusal && isMe(refusal->userId)) {
            m_host.Inform(Text(text::kDoNotQuitEarly));
        }
        return true;
    }
    case MSG_PERSON_LIST:
        timers.stop(*this, kLoginTimer);
        return true;
    default:
        return true;
    }
}

void CFrameConnection::SaveIfGameRan() {
    if (m_table.TableState >= TableState::kPlaying && m_table.TableState != TableState::kGameOver) {
        m_host.SaveGame(FrameSave::kFinished);
    }
}

// --- Handing messages to the windows ---------------------------------------------------------------------

void CFrameConnection::RegisterWindow(QObject* window) {
    m_windows.emplace_back(window);
}

void CFrameConnection::Broadcast(MessageType type, std::int32_t length, std::span<const std::uint8_t> body) {
    if (m_windows.empty()) {
        return;
    }
    Deliver(std::make_shared<const CMessageRev>(type, length, body));
}

void CFrameConnection::Deliver(const MessageEnvelope& envelope) {
    for (const QPointer<QObject>& window : m_windows) {
        PostEnvelope(window.data(), envelope);
    }
}

// --- Timers ----------------------------------------------------------------------------------------------

void CFrameConnection::RestartKeepAliveTimer() {
    m_table.GetTimers().start(*this, kKeepAliveTimer, kKeepAliveMs);
}

void CFrameConnection::onTimer(int id) {
    switch (id) {
    case kKeepAliveTimer:
        Outgoing().SendKeepAlive();
        break;
    case kLoginTimer:
        OnLoginExpired();
        break;
    case kSilenceTimer:
        OnSilenceExpired();
        break;
    default:
        break;
    }
}

void CFrameConnection::OnLoginExpired() {
    platform::Timers& timers = m_table.GetTimers();
    ++m_attempts;
    m_control.Disconnect();
    m_table.ConnectionDown = 1;
    ConnectToServer();
    timers.stop(*this, kLoginTimer);
    if (m_attempts >= kMaxAttempts) {
        m_attempts = 0;
        m_table.TableState = TableState::kGameOver;
        m_table.GetPrompter().messageBox(Text(text::kCannotConnect), Title(),
                                         platform::MessageIcon::Information);
        CloseTable();
    }
}

void CFrameConnection::OnSilenceExpired() {
    m_table.GetTimers().stop(*this, kSilenceTimer);
    ++m_attempts;
    m_control.Disconnect();
    m_phase = Phase::kHeader;
    State().Reset();
    m_table.OpponentDropped = false;
    m_table.ConnectionDown = 1;
    ConnectToServer();
    m_host.ChatNotice(Text(text::kReconnecting));
    if (m_attempts >= kMaxAttempts) {
        m_attempts = 0;
        m_table.TableState = TableState::kGameOver;
        if (m_host.Verify(Text(text::kCannotConnectSave), Text(text::kSave), Text(text::kDiscard))) {
            m_host.SaveGame(FrameSave::kAs);
        }
        CloseTable();
    }
}

// --- Closing ---------------------------------------------------------------------------------------------

void CFrameConnection::CloseTable() {
    m_closing = true;
    platform::postMessage(m_frameWindow.data(), platform::WM_CLOSE);
}

void CFrameConnection::SendQuit() {
    Outgoing().SendRecord(MSG_QUIT, PersonEvent{0, m_people.GetMySeat(), 0});
}

bool CFrameConnection::OnCloseRequest() {
    if (m_closing) {
        return true;
    }
    if (m_table.OpponentDropped) {
        const platform::Answer answer = m_table.GetPrompter().messageBox(
            Text(text::kOpponentDropped), Title(), platform::MessageIcon::Question,
            platform::MessageButtons::OkCancel);
        if (answer != platform::Answer::Ok) {
            return false;
        }
        SendQuit();
        return true;
    }
    if (m_table.WatchMode == WatchMode::kWatcher) {
        const auto me = m_people.GetMe();
        LeaveRecord leave;
        leave.userId = me ? me->id : m_people.LocalUserId();
        leave.seatno = me ? me->seatno : std::int16_t{-1};
        leave.watchno = me ? me->watchno : std::int16_t{-1};
        Outgoing().SendRecord(MSG_LEAVE, leave);
        return true;
    }
    if (m_table.TableState == TableState::kPlaying && m_table.ConnectionDown == 0 && !m_table.OfflineReview) {
        m_host.RunExitRequest();
        return false;
    }
    SendQuit();
    return true;
}

} // namespace tavlero
