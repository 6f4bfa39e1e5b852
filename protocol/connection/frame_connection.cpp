/*
 * Runs the table's link to the server: it connects, logs in, receives, acts on what arrives and
 * passes it to the registered windows. A delivery goes from OnReceive through the reader to
 * OnMessage, where the record is decoded, handled by an On overload and posted by Deliver, and
 * then the next piece is requested from the control. The login and silence timers both lead to a
 * reconnect and share the counter m_attempts, which decides when the table gives up. Closing is a
 * posted window message, so the handler that asks for it still runs to its end.
 */
#include "protocol/connection/frame_connection.h"

#include "platform/gbk.h"
#include "platform/messages.h"
#include "platform/prompter.h"
#include "platform/table_context.h"
#include "protocol/connection/connection_texts.h"
#include "protocol/connection/frame_host.h"
#include "protocol/connection/message_rev.h"
#include "protocol/connection/table_people.h"
#include "protocol/connection_records.h"
#include "protocol/game_records.h"
#include "protocol/message_header.h"
#include "protocol/move_wire_record.h"
#include "protocol/protocol_state.h"
#include "protocol/server_records.h"

namespace tavlero {

namespace text = connection_text;

namespace {

QString Text(const char* utf8) {
    return QString::fromUtf8(utf8);
}

// The name arrives as GBK bytes. Reasons without a case of their own, such as 0 or 3, get the
// plain text.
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

} // namespace

CFrameConnection::CFrameConnection(TableContext& table, ProtocolState& state, CSocketControl& control,
                                   CCommunicationLayer& outgoing, const TablePeople& people, FrameHost& host)
    : m_table(table), m_state(state), m_control(control), m_outgoing(outgoing), m_people(people),
      m_host(host), m_reader(ProtocolSettings::Defaults()) {
    // A header with a bad digest is shown to the user and read all the same.
    m_reader.OnBadDigest([this](const MessageHeader& header) {
        // Both values are shown as signed numbers, so a type of 65535 appears as -1.
        const int shownType = static_cast<std::int16_t>(header.type);
        const int shownLength = static_cast<std::int32_t>(header.length);
        m_table.GetPrompter().messageBox(Text(text::kBadHeader).arg(shownType).arg(shownLength), Title());
    });
    m_control.SetListener(this);
    Outgoing().Attach(this);
}

CFrameConnection::~CFrameConnection() {
    // Both registrations are undone only while they still point here, so a successor that has
    // already taken over is not detached.
    if (m_control.Listener() == this) {
        m_control.SetListener(nullptr);
    }
    if (m_outgoing.Target() == this) {
        m_outgoing.Attach(nullptr);
    }
    // The timer service may already be gone at teardown, so it is tested before GetTimers is used.
    if (m_table.Services().timers != nullptr) {
        for (int id : {kKeepAliveTimer, kLoginTimer, kSilenceTimer}) {
            m_table.GetTimers().stop(*this, id);
        }
    }
}

CCommunicationLayer& CFrameConnection::Outgoing() {
    return m_outgoing;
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
    // This is also the path for retries, so an old link is dropped before a new one is set up.
    m_control.Disconnect();
    if (lobby.useProxy) {
        const ProxyCall call = ChooseProxyCall(lobby.proxyStyle, lobby.proxyHasPassword);
        const QString address = FromGbk(lobby.proxyAddress);
        const std::int32_t port = lobby.proxyPort; // widened with its sign
        if (!call.withLogin) {
            m_control.UseProxy(call.kind, address, port);
        } else if (call.kind == 2) {
            // Kind 2 goes through the login call with empty credentials; the stored user and
            // password are not passed on.
            m_control.UseProxyLogin(call.kind, address, port, QString(), QString());
        } else {
            m_control.UseProxyLogin(call.kind, address, port, FromGbk(lobby.proxyUser),
                                    FromGbk(lobby.proxyPassword));
        }
    }
    m_control.Connect(FromGbk(lobby.serverAddress), std::int32_t{lobby.serverPort});
}

// A result of 1 is success and 0 is failure; other values change nothing. Success logs in and asks
// for the first header, failure schedules another try.
void CFrameConnection::OnConnected(std::int16_t result) {
    platform::Timers& timers = m_table.GetTimers();
    if (result == 1) {
        Outgoing().MarkConnected();
        m_table.ConnectionDown = 0;
        Tell(&LinkEvents::LinkUp);
        // A connection that broke inside a body must not leave the new one reading a header as a body.
        m_reader.Reset();
        try {
            SendLogin();
            m_requested = static_cast<std::int32_t>(kHeaderSize);
            m_control.SetReceiveSize(m_requested);
        } catch (const SocketControlError&) {
            // The control's failures are dropped here; the login watchdog takes care of a dead link.
        }
        // Runs even when the login could not be sent. A connect result or a person list stops it;
        // otherwise OnLoginExpired connects anew.
        timers.start(*this, kLoginTimer, kLoginMs);
        // Failures are counted from the last successful connection, not over the life of the
        // table.
        m_attempts = 0;
    } else if (result == 0) {
        State().Reset();
        Tell(&LinkEvents::LinkDown);
        m_table.ConnectionDown = 1;
        // The silence timer doubles as the retry delay here: when it runs out, OnSilenceExpired
        // reconnects and counts the attempt.
        timers.start(*this, kSilenceTimer, kRetryMs);
        if (!m_frameWindow.isNull()) {
            m_host.ChatNotice(Text(text::kConnectFailedNotice));
        }
    }
}

void CFrameConnection::SendLogin() {
    const auto me = m_people.GetMe();
    // The message is a notice and does not end the login, which still goes out below with the
    // fallback values.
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
    // Each delivery starts the silence period over, so the timer runs out after kSilenceMs without
    // any.
    m_table.GetTimers().start(*this, kSilenceTimer, kSilenceMs);
    // The control delivers exactly what was asked for; anything else means the framing is lost.
    if (data.size() != static_cast<std::size_t>(m_requested)) {
        OnSilenceExpired();
        return;
    }
    // Each delivery is one step of the reader: a header, a body, or the moves behind a 663.
    const bool header = m_reader.ExpectsHeader();
    if (header) {
        m_reader.UseSettings(State().Settings()); // the table's shared values, installed at start-up
    }
    auto messages = m_reader.Feed(data);
    if (header) {
        m_currentType = static_cast<std::int16_t>(m_reader.CurrentHeader().type);
        m_currentLength = static_cast<std::int32_t>(m_reader.CurrentHeader().length);
    }
    // No result means that the step finished and another piece of the same message is needed.
    // After a header announcing 300 bytes of a type read by length, the next request is for 300.
    if (messages.empty()) {
        AskFor(m_reader.Want());
        return;
    }
    // One delivery completes one step, so there is at most one result and looking at the front is
    // enough.
    if (!messages.front()) {
        // A length the table cannot hold, or a 663 whose moves do not add up: the stream is lost.
        OnSilenceExpired();
        return;
    }
    OnMessage(std::move(*messages.front()));
}

void CFrameConnection::AskFor(std::size_t size) {
    // Stored before the control is told, because OnReceive compares the next delivery with this
    // value.
    m_requested = static_cast<std::int32_t>(size);
    m_control.SetReceiveSize(m_requested);
}

void CFrameConnection::OnMessage(ServerMessage message) {
    // Decoded once, here: a body that does not decode is refused (and logged) and reaches no window.
    Result<ServerRecord> record = DecodeServerRecord(message.type, message.body);
    // The table acts before the windows are served, so they find WatchMode and the other shared
    // state already up to date. The record is moved into the envelope afterwards, which is why
    // this has to come first.
    const bool handOn = record ? ActOn(*record) : ActOnRefused(message.type);
    if (record && handOn) {
        Deliver(std::make_shared<const CMessageRev>(static_cast<std::int32_t>(message.length),
                                                    std::move(*record)));
    }
    // Reading stays framed even when the table is closing, so nothing that still arrives is misread.
    AskFor(m_reader.Want());
}

bool CFrameConnection::ActOnRefused(MessageType type) {
    if (type == MSG_QUIT) {
        // The table ends all the same, only without the notice the record would have named.
        EndByServer(nullptr);
    } else if (type == MSG_CONNECT_RESULT || type == MSG_PERSON_LIST) {
        // The server answered: the login went through.
        m_table.GetTimers().stop(*this, kLoginTimer);
    }
    return false;
}

// Route picks the On overload for the record's type. Its answer says whether the windows get the
// record as well: true hands it on, false keeps it here.
bool CFrameConnection::ActOn(const ServerRecord& record) {
    return Route(record, [this](const auto& incoming) { return On(incoming); });
}

// False for every id while the registry has no local user.
bool CFrameConnection::IsMe(std::uint32_t id) const {
    const auto me = m_people.GetMe();
    return me && me->id == id;
}

bool CFrameConnection::On(const Incoming<MSG_PERSON_ENTERED>& incoming) {
    const PersonEntered& event = incoming.record;
    // Without a local user, anyone's entry closes the table. With one, it takes his own entry and
    // a closeTable of 1 or 2.
    if (!m_people.GetMe() || (IsMe(event.userId) && (event.closeTable == 1 || event.closeTable == 2))) {
        CloseTable();
        return false;
    }
    if (IsMe(event.userId)) {
        // Places 1 and 2 are players; another value, such as 0 or 3, makes the local user a
        // watcher. The outgoing layer filters by this mode.
        m_table.WatchMode = event.place == 1 || event.place == 2 ? WatchMode::kPlayer : WatchMode::kWatcher;
    }
    return true;
}

bool CFrameConnection::On(const Incoming<MSG_CONNECT_RESULT>& incoming) {
    // An answer of either kind ends the login wait, so the timer stops before the result is looked
    // at.
    m_table.GetTimers().stop(*this, kLoginTimer);
    if (incoming.record.result != 0) {
        return true;
    }
    // A result of 0 closes the table in any case; the notice needs a name and is left out when the
    // user is not in the registry.
    if (const auto person = m_people.FindById(incoming.record.userId)) {
        m_host.Verify(Text(text::kUserConnectFailed).arg(FromGbk(person->nickname)), {}, {});
    }
    CloseTable();
    return false;
}

bool CFrameConnection::On(const Incoming<MSG_LOGGED_IN_ELSEWHERE>&) {
    // Told before the message box, which returns only with the user's answer.
    Tell(&LinkEvents::EndedByServer);
    m_table.GetPrompter().messageBox(Text(text::kLoggedInElsewhere), Title(),
                                     platform::MessageIcon::Information);
    CloseTable();
    return false;
}

bool CFrameConnection::On(const Incoming<MSG_SEQUENCE_HANDSHAKE>& incoming) {
    // The handshake has to be taken first, since SendKeepAlive does nothing until HandshakeDone is
    // set. Sending also starts the keep-alive timer, whose expiry sends the next one.
    State().TakeHandshake(incoming.record);
    Outgoing().SendKeepAlive();
    return true;
}

bool CFrameConnection::On(const Incoming<MSG_QUIT>& incoming) {
    EndByServer(&incoming.record);
    return false;
}

// quit is null when the record could not be decoded; saving and closing then go on without the
// notice. The timers stop first, so that no reconnect starts while the table is ending. Listeners
// hear ServerEnding before the save and EndedByServer after it.
void CFrameConnection::EndByServer(const QuitRecord* quit) {
    platform::Timers& timers = m_table.GetTimers();
    for (int id : {kKeepAliveTimer, kLoginTimer, kSilenceTimer}) {
        timers.stop(*this, id);
    }
    Tell(&LinkEvents::ServerEnding);
    if (quit != nullptr) {
        if (const auto person = m_people.FindById(quit->userId)) {
            m_host.Inform(QuitText(quit->reason, person->username));
        }
    }
    SaveIfGameRan();
    Tell(&LinkEvents::EndedByServer);
    CloseTable();
}

// Returns true for the local user too: CloseTable merely posts a message, so his own leave is
// still handed to the windows.
bool CFrameConnection::On(const Incoming<MSG_LEAVE>& incoming) {
    if (IsMe(incoming.record.userId)) {
        SaveIfGameRan();
        CloseTable();
    }
    return true;
}

bool CFrameConnection::On(const Incoming<MSG_EXIT_REQUEST>& incoming) {
    // The local user's own request comes back as well and must not ask him for an answer.
    if (incoming.record.seat != m_people.GetMySeat()) {
        m_host.OpenExitAnswer(incoming.record.seat, Text(text::kExitRequested));
    }
    return true;
}

bool CFrameConnection::On(const Incoming<MSG_EXIT_REFUSED>& incoming) {
    if (IsMe(incoming.record.userId)) {
        m_host.Inform(Text(text::kDoNotQuitEarly));
    }
    return true;
}

bool CFrameConnection::On(const Incoming<MSG_PERSON_LIST>&) {
    m_table.GetTimers().stop(*this, kLoginTimer);
    return true;
}

void CFrameConnection::SaveIfGameRan() {
    // Relies on the order of TableState: states from kPlaying upwards count as a game that ran,
    // except kGameOver.
    if (m_table.TableState >= TableState::kPlaying && m_table.TableState != TableState::kGameOver) {
        m_host.SaveGame(FrameSave::kFinished);
    }
}

// --- Handing messages to the windows ---------------------------------------------------------------------

void CFrameConnection::RegisterWindow(QObject* window, RecordKinds kinds) {
    m_windows.push_back(Receiver{window, kinds});
}

// Looped-back records go straight to Deliver and skip ActOn, so a quit sent in offline review does
// not end the table as one from the server would. A body that does not decode is dropped.
void CFrameConnection::Broadcast(MessageType type, std::int32_t length, std::span<const std::uint8_t> body) {
    if (m_windows.empty()) {
        return;
    }
    // What the table loops back to itself is read as the server's messages are.
    if (auto record = DecodeServerRecord(type, body)) {
        Deliver(std::make_shared<const CMessageRev>(length, std::move(*record)));
    }
}

// The receivers share one constant envelope. One common bit is enough for a match, and a receiver
// gets a single post however many bits agree.
void CFrameConnection::Deliver(const MessageEnvelope& envelope) {
    const RecordKinds kinds = KindsOf(envelope->Record());
    for (const Receiver& receiver : m_windows) {
        if ((receiver.kinds & kinds) != 0) {
            PostEnvelope(receiver.window.data(), envelope);
        }
    }
}

// --- Timers ----------------------------------------------------------------------------------------------

void CFrameConnection::RestartKeepAliveTimer() {
    // The outgoing layer calls this after each message it sends, so a keep-alive goes out only
    // when nothing else was sent for kKeepAliveMs.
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

// The server took too long to answer the login. A new connection is started before the count is
// tested, so the last attempt also connects once more before the table gives up.
void CFrameConnection::OnLoginExpired() {
    platform::Timers& timers = m_table.GetTimers();
    ++m_attempts;
    m_control.Disconnect();
    m_table.ConnectionDown = 1;
    ConnectToServer();
    timers.stop(*this, kLoginTimer);
    if (m_attempts >= kMaxAttempts) {
        m_attempts = 0;
        Tell(&LinkEvents::GaveUp);
        m_table.GetPrompter().messageBox(Text(text::kCannotConnect), Title(),
                                         platform::MessageIcon::Information);
        CloseTable();
    }
}

// Serves the timer and also OnReceive, which calls it when the framing is lost. The reader and the
// protocol state are reset before reconnecting, because a new connection begins with a header and
// needs its own handshake.
void CFrameConnection::OnSilenceExpired() {
    m_table.GetTimers().stop(*this, kSilenceTimer);
    ++m_attempts;
    m_control.Disconnect();
    m_reader.Reset();
    State().Reset();
    Tell(&LinkEvents::LinkDown);
    m_table.ConnectionDown = 1;
    ConnectToServer();
    m_host.ChatNotice(Text(text::kReconnecting));
    if (m_attempts >= kMaxAttempts) {
        m_attempts = 0;
        Tell(&LinkEvents::GaveUp);
        // The user is asked about saving before CloseTable, while the game is still there to be
        // saved.
        if (m_host.Verify(Text(text::kCannotConnectSave), Text(text::kSave), Text(text::kDiscard))) {
            m_host.SaveGame(FrameSave::kAs);
        }
        CloseTable();
    }
}

// Takes a pointer to the member to call, so the test for a missing listener stands in one place.
void CFrameConnection::Tell(void (LinkEvents::*event)()) {
    if (m_linkEvents != nullptr) {
        (m_linkEvents->*event)();
    }
}

// --- Closing ---------------------------------------------------------------------------------------------

void CFrameConnection::CloseTable() {
    // Makes OnCloseRequest agree at once, so a close decided here asks no questions and sends no
    // further quit or leave.
    m_closing = true;
    platform::postMessage(m_frameWindow.data(), platform::WM_CLOSE);
}

// Before the handshake the outgoing layer replaces this record with the early quit, which carries
// the local user's id and seat, provided he is in the registry.
void CFrameConnection::SendQuit() {
    Outgoing().SendRecord(MSG_QUIT, QuitRecord{0, m_people.GetMySeat(), 0});
}

// True lets the window close, false keeps it open. The order of the tests decides which goodbye is
// sent.
bool CFrameConnection::OnCloseRequest() {
    if (m_closing) {
        return true;
    }
    // Tested before the running game, so a table whose opponent is gone can be left after a
    // confirmation instead of waiting for his consent.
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
    // A watcher leaves with his own record and needs no consent; -1 stands for a missing seat or
    // watch number, as in the login.
    if (m_table.WatchMode == WatchMode::kWatcher) {
        const auto me = m_people.GetMe();
        LeaveRecord leave;
        leave.userId = me ? me->id : m_people.LocalUserId();
        leave.seatno = me ? me->seatno : std::int16_t{-1};
        leave.watchno = me ? me->watchno : std::int16_t{-1};
        Outgoing().SendRecord(MSG_LEAVE, leave);
        return true;
    }
    // A running game on a live link needs the exit request first, so the window stays open. With
    // the link down or in offline review the code falls through to a plain quit.
    if (m_table.TableState == TableState::kPlaying && m_table.ConnectionDown == 0 && !m_table.OfflineReview) {
        m_host.RunExitRequest();
        return false;
    }
    SendQuit();
    return true;
}

} // namespace tavlero
