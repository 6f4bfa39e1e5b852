/*
 * Plays draughts at one server table over a TCP connection, driven by socket signals, two timers
 * and, if there is one, a DXP engine's call. Bytes read go through m_reader into messages, Handle
 * routes each by its type, and the handlers change the shared state (seats, side to move, clocks,
 * board) and answer through Send. MakeMove only sends a move: the board changes when the server
 * relays it back to OnMove, and until then m_echoPending holds off a second one. A turn starts
 * with m_turnClock and then ScheduleMove, whose timer leads to MakeMove. Finish reports the end
 * once, and OnScore counts the games that lead there.
 */
#include "bot/bot_client.h"

#include "engine/time_budget.h"
#include "platform/gbk.h"
#include "protocol/action_records.h"
#include "protocol/message_assembly.h"

#include <QRandomGenerator>
#include <algorithm>
#include <cstdarg>

namespace tavlero::bot {

// The category starts at the warning level, so the info lines of Refused show only where a logging
// rule turns them on.
Q_LOGGING_CATEGORY(lcBot, "tavlero.bot", QtWarningMsg)

namespace {

// Every message written restarts the single-shot timer, so a keep-alive goes out only after the
// bot itself has been silent this long.
constexpr int kKeepAliveMs = 30000;
// A pause before a move leaves this much of the allowed time unspent.
constexpr int kClockMarginMs = 3000;

// The texts complete a line that OnScore has begun with "wins," or "draw,", which is why those for
// a win speak of the loser. A code without a case of its own still gets a text.
const char* ReasonText(std::int16_t code) {
    switch (code) {
    case reason::kRepetition:
        return "threefold repetition";
    case reason::kNoPieceCanMove:
        return "no piece can move";
    case reason::kUnchanged:
        return "only kings moved for too long";
    case reason::kNoCapture60:
        return "too long without a capture";
    case reason::kNoDecision200:
        return "the move limit";
    case reason::kTimeout:
        return "the loser ran out of time";
    case reason::kResigned:
        return "the loser resigned";
    case reason::kNoLegalMove:
        return "the loser cannot move";
    default:
        return "as the server decided";
    }
}

// The notation and spaces up to a column of 14 characters (at least one space): "×" is one character
// of two bytes.
std::string Padded(const std::string& notation) {
    // Bytes of the form 10xxxxxx continue a UTF-8 character and are not counted: "32×28" has 6
    // bytes but 5 characters, so it gets 9 spaces.
    const auto characters = std::count_if(notation.begin(), notation.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    });
    // The lower bound of 1 also guards the cast: for a notation longer than 14 characters the
    // difference is negative and would turn into a huge length.
    return notation +
           std::string(static_cast<std::size_t>(std::max<std::ptrdiff_t>(1, 14 - characters)), ' ');
}

} // namespace

// Members are initialised in the order the header declares them, not the order of this list.
// m_options has to stay first because the others read it, and m_diagram and m_rules have to stay
// ahead of m_applier, which is given both.
BotClient::BotClient(BotOptions options, QObject* parent)
    : QObject(parent), m_options(std::move(options)), m_seat(m_options.seat), m_state(m_options.protocol),
      m_reader(m_options.protocol), m_diagram(GetDimension(m_options.subtype)),
      m_rules(GetDimension(m_options.subtype)), m_applier(m_diagram, m_rules),
      m_engine(GetDimension(m_options.subtype), m_options.hashMegabytes), m_random(m_options.seed) {
    m_keepAlive.setSingleShot(true);
    m_moveTimer.setSingleShot(true);
    connect(&m_keepAlive, &QTimer::timeout, this, [this] { SendKeepAlive(); });
    connect(&m_moveTimer, &QTimer::timeout, this, [this] { MakeMove(); });
    connect(&m_socket, &QTcpSocket::connected, this, [this] { OnConnected(); });
    connect(&m_socket, &QTcpSocket::readyRead, this, [this] { OnReadyRead(); });
    connect(&m_socket, &QTcpSocket::disconnected, this, [this] { OnDisconnected(); });
    // This covers a connection that could not be made. An error while the socket still counts as
    // connected is passed over; if the connection then drops, OnDisconnected decides whether that
    // was expected.
    connect(&m_socket, &QTcpSocket::errorOccurred, this, [this](QAbstractSocket::SocketError) {
        if (m_socket.state() != QAbstractSocket::ConnectedState && !m_leaving) {
            Finish(1, QStringLiteral("cannot reach the server: %1").arg(m_socket.errorString()));
        }
    });
}

BotClient::~BotClient() = default;

void BotClient::Start() {
    if (m_options.dxpEngine) {
        m_dxp = std::make_unique<DxpBridge>(m_options.dxpEngine->first, m_options.dxpEngine->second);
        m_dxp->OnMoveReady([this] {
            // While the pause before a move still runs, the engine's move is left where it is:
            // MakeMove collects it when the timer fires, so the pause is kept.
            if (MyTurn() && !m_moveTimer.isActive()) {
                MakeMove();
            }
        });
        m_dxp->Start([this](const QString& why) { Finish(1, why); });
    }
    m_socket.connectToHost(m_options.host, m_options.port);
}

// Outside a game nothing is told, so callers set m_playing and m_seatToMove first. The side is 0
// for the seat that plays first, and the time goes over in whole minutes: 1500 seconds become 25.
void BotClient::TellDxpEngine() {
    if (m_dxp && m_playing) {
        m_dxp->Position(m_diagram.Current(), m_seatToMove == m_firstMoveSeat ? 0 : 1, MySide(),
                        m_settings.TotalTime / 60);
    }
}

// Without a connection no disconnected signal can be waited for, so the bot finishes at once.
// Otherwise Finish comes later, from OnDisconnected or OnQuit.
void BotClient::Stop() {
    if (m_finished) {
        return;
    }
    if (m_socket.state() != QAbstractSocket::ConnectedState) {
        Finish(0);
        return;
    }
    // Set before the socket closes, so that OnDisconnected takes the end as wanted and reports 0.
    // disconnectFromHost still writes out what is waiting, the quit message included.
    m_leaving = true;
    Send<MSG_QUIT>(QuitRecord{0, m_seat, 0});
    m_socket.disconnectFromHost();
}

void BotClient::OnConnected() {
    // Moves are small messages that must not wait for the next one to fill a packet.
    m_socket.setSocketOption(QAbstractSocket::LowDelayOption, 1);
    LoginRecord login;
    login.userId = m_options.userId;
    login.deskno = m_options.table;
    login.seatno = m_seat;
    login.watchno = -1;
    login.subtype = m_options.subtype;
    Send<MSG_LOGIN>(login);
}

void BotClient::OnReadyRead() {
    const QByteArray data = m_socket.readAll();
    // TCP keeps no message borders, so one read can bring several messages or only a piece of one.
    // The same reader therefore serves the whole connection.
    const auto messages = m_reader.Feed(std::span(reinterpret_cast<const std::uint8_t*>(data.constData()),
                                                  static_cast<std::size_t>(data.size())));
    for (const auto& message : messages) {
        // A handler earlier in this batch may have finished the bot; the messages behind it are
        // then dropped.
        if (m_finished) {
            return;
        }
        // An error of the stream itself ends the bot, unlike a single body that does not decode,
        // which Decoded logs and skips.
        if (!message) {
            Finish(1, QStringLiteral("the server's stream broke: %1")
                          .arg(QLatin1String(DescribeProtocolError(message.error()))));
            return;
        }
        Handle(*message);
    }
}

void BotClient::OnDisconnected() {
    // With games at 0 there is no number to reach, so a close by the server is an error unless
    // Stop came first.
    const bool done = m_options.games > 0 && m_gamesPlayed >= m_options.games;
    if (m_leaving || done) {
        Finish(0);
    } else {
        Finish(1, QStringLiteral("the server closed the connection"));
    }
}

void BotClient::Send(MessageType type, std::span<const std::uint8_t> payload) {
    if (m_socket.state() != QAbstractSocket::ConnectedState) {
        return;
    }
    // The state moves on before the message is built, because the message is assembled from it.
    // The test above keeps a message that has no connection to go out on from advancing it.
    m_state.AdvanceForSend();
    const auto message = AssembleClientMessage(type, payload, m_state);
    if (!message) {
        return;
    }
    m_socket.write(reinterpret_cast<const char*>(message->data()), static_cast<qint64>(message->size()));
    m_keepAlive.start(kKeepAliveMs);
}

// Before the handshake this sends nothing. OnHandshake makes the first call that does, and from
// then on each Send sets the timer that leads back here.
void BotClient::SendKeepAlive() {
    if (m_state.HandshakeDone) {
        Send(MSG_KEEPALIVE, {});
    }
}

void BotClient::Print(const char* format, ...) const {
    if (m_options.moves == nullptr) {
        return;
    }
    va_list args;
    va_start(args, format);
    std::vfprintf(m_options.moves, format, args);
    va_end(args);
    // Flushed each time, so that a move shows up at once even when the output is a file or a pipe.
    std::fflush(m_options.moves);
}

// Between the result and the score m_playing is still true; the test of m_result is what keeps the
// bot from moving then.
bool BotClient::MyTurn() const {
    return m_playing && !m_result && m_seatToMove == m_seat;
}

// ---- dispatch ------------------------------------------------------------------------------------

template <MessageType Type, auto Method> void BotClient::Decoded(const ServerMessage& message) {
    // Turns a raw message into the typed record its handler takes, which lets every route share
    // one pointer type. If the body does not decode, the handler is not run and the bot plays on.
    auto record = DecodeBody<Type>(message.body);
    if (!record) {
        Refused(Type, message.body.size(), record.error());
        return;
    }
    (this->*Method)(*record);
}

// Handlers that do not need the body, or that must act even when it cannot be decoded
// (OnMoveMessage, OnQuit), take the raw message; the others are wrapped in Decoded.
std::span<const BotClient::Route> BotClient::Routes() {
    static constexpr Route kRoutes[] = {
        {MSG_TABLE_RESET, &BotClient::OnTableReset},
        {MSG_GAME_SETTINGS, &BotClient::Decoded<MSG_GAME_SETTINGS, &BotClient::OnGameSettings>},
        {MSG_SWAP_REQUEST, &BotClient::Decoded<MSG_SWAP_REQUEST, &BotClient::OnSwapRequest>},
        {MSG_SWAP_REPLY, &BotClient::Decoded<MSG_SWAP_REPLY, &BotClient::OnSwapReply>},
        {MSG_RESUME_REQUEST, &BotClient::Decoded<MSG_RESUME_REQUEST, &BotClient::OnResumeRequest>},
        {MSG_GAME_BEGIN, &BotClient::Decoded<MSG_GAME_BEGIN, &BotClient::OnGameBegin>},
        {MSG_RESTORE_BEGIN, &BotClient::OnRestoreBegin},
        {MSG_RESTORE_IDLE, &BotClient::Decoded<MSG_RESTORE_IDLE, &BotClient::OnRestoreIdle>},
        {MSG_RESTORE_TABLE, &BotClient::Decoded<MSG_RESTORE_TABLE, &BotClient::OnRestoreTable>},
        {MSG_RESTORE_MOVES, &BotClient::Decoded<MSG_RESTORE_MOVES, &BotClient::OnRestoreMoves>},
        {MSG_RESTORE_END, &BotClient::OnRestoreEnd},
        {MSG_MOVE, &BotClient::OnMoveMessage},
        {MSG_TAKEBACK_REQUEST, &BotClient::Decoded<MSG_TAKEBACK_REQUEST, &BotClient::OnTakeBackRequest>},
        {MSG_TAKEBACK_REPLY, &BotClient::Decoded<MSG_TAKEBACK_REPLY, &BotClient::OnTakeBackReply>},
        {MSG_DRAW_OFFER, &BotClient::Decoded<MSG_DRAW_OFFER, &BotClient::OnDrawOffer>},
        {MSG_ADJOURN_REQUEST, &BotClient::Decoded<MSG_ADJOURN_REQUEST, &BotClient::OnAdjournRequest>},
        {MSG_ADJOURN_REPLY, &BotClient::Decoded<MSG_ADJOURN_REPLY, &BotClient::OnAdjournReply>},
        {MSG_GAME_RESULT, &BotClient::Decoded<MSG_GAME_RESULT, &BotClient::OnResult>},
        {MSG_GAME_SCORE, &BotClient::Decoded<MSG_GAME_SCORE, &BotClient::OnScore>},
        {MSG_CONNECT_RESULT, &BotClient::Decoded<MSG_CONNECT_RESULT, &BotClient::OnConnectResult>},
        {MSG_LOGGED_IN_ELSEWHERE, &BotClient::OnLoggedInElsewhere},
        {MSG_SEQUENCE_HANDSHAKE, &BotClient::Decoded<MSG_SEQUENCE_HANDSHAKE, &BotClient::OnHandshake>},
        {MSG_QUIT, &BotClient::OnQuit},
        {MSG_EXIT_REQUEST, &BotClient::Decoded<MSG_EXIT_REQUEST, &BotClient::OnExitRequest>},
        {MSG_PERSON_LIST, &BotClient::Decoded<MSG_PERSON_LIST, &BotClient::OnPersonList>},
        {MSG_PERSON_INFO, &BotClient::Decoded<MSG_PERSON_INFO, &BotClient::OnPersonInfo>},
        {MSG_CHAT, &BotClient::Decoded<MSG_CHAT, &BotClient::OnChat>},
    };
    // The span only points at the array, which is static and so outlives the call.
    return kRoutes;
}

void BotClient::Handle(const ServerMessage& message) {
    const auto routes = Routes();
    const auto route =
        std::find_if(routes.begin(), routes.end(), [&](const Route& r) { return r.type == message.type; });
    // People coming and going, restores: nothing for a bot to do.
    if (route != routes.end()) {
        (this->*route->handle)(message);
    }
}

void BotClient::Refused(MessageType type, std::size_t size, ProtocolError error) const {
    qCInfo(lcBot).noquote() << QStringLiteral("refused %1 (%2 bytes): %3")
                                   .arg(QLatin1String(MessageTypeName(type)))
                                   .arg(size)
                                   .arg(QLatin1String(DescribeProtocolError(error)));
}

// ---- logging in ----------------------------------------------------------------------------------

void BotClient::OnConnectResult(const ConnectResult& result) {
    if (result.result == 0) {
        Finish(1, QStringLiteral("the server refused the login of user %1").arg(result.userId));
    }
}

void BotClient::OnLoggedInElsewhere(const ServerMessage&) {
    Finish(1, QStringLiteral("user %1 logged in elsewhere").arg(m_options.userId));
}

void BotClient::OnHandshake(const HandshakeRecord& handshake) {
    // The handshake is taken in first, since SendKeepAlive looks at HandshakeDone before it sends.
    m_state.TakeHandshake(handshake);
    SendKeepAlive();
}

void BotClient::NoteSeat(const PersonWireRecord& person) {
    // The seat is checked because it indexes an array of two. An entry stays until another person
    // is noted in that seat, so OnScore can still name a player who has gone.
    if (person.status == 4 && (person.seatno == 0 || person.seatno == 1)) {
        m_seatUser[static_cast<std::size_t>(person.seatno)] = person.id;
    }
}

void BotClient::OnPersonList(const std::vector<PersonWireRecord>& persons) {
    for (const auto& person : persons) {
        NoteSeat(person);
        if (person.id == m_options.userId) {
            m_username = person.username;
            m_nickname = person.nickname;
        }
    }
}

void BotClient::OnPersonInfo(const PersonWireRecord& person) {
    NoteSeat(person);
}

// ---- starting a game -----------------------------------------------------------------------------

void BotClient::OnTableReset(const ServerMessage&) {
    m_playing = false;
    m_moveTimer.stop();
    if (!m_leaving) {
        Send<MSG_RESET_ACK>(ResetAck{m_seat, 1});
    }
}

void BotClient::OnGameSettings(const GameSettings& settings) {
    m_settings = settings;
    // A first value only: OnSwapReply and OnGameBegin can each replace it before play starts.
    m_firstMoveSeat = m_seatToMove = settings.firstMoveSeat;
    Send<MSG_START>(StartRequest{m_seat, 1});
}

void BotClient::OnSwapRequest(const SwapRequest& request) {
    if (request.requester != m_seat) {
        // The reply names the seat that does not start now, so 0 becomes 1, whether the bot agrees
        // or not. Its own m_seatToMove changes only when a reply arrives in OnSwapReply.
        Send<MSG_SWAP_REPLY>(SwapReply{m_seat,
                                       m_options.policy.acceptSwaps ? std::int16_t{1} : std::int16_t{0},
                                       static_cast<std::int16_t>(1 - m_seatToMove)});
    }
}

void BotClient::OnSwapReply(const SwapReply& reply) {
    if (reply.agree == 1 && (reply.firstSeat == 0 || reply.firstSeat == 1)) {
        m_firstMoveSeat = m_seatToMove = reply.firstSeat;
    }
}

void BotClient::OnResumeRequest(const ResumeRequest& request) {
    // This bot keeps no adjourned games to go on with.
    if (request.header.requesterSeat != m_seat) {
        Send<MSG_RESUME_REPLY>(ResumeReply{m_seat, 0});
    }
}

void BotClient::OnGameBegin(const GameBegin& begin) {
    // Both the index into m_seatUser below and the 1 - seat sums used during play need a seat of 0
    // or 1.
    if (begin.firstSeat != 0 && begin.firstSeat != 1) {
        return;
    }
    m_firstMoveSeat = m_seatToMove = begin.firstSeat;
    m_applier.StartGame();
    m_engine.NewGame();
    m_applier.SetReceivedMoves(0);
    m_applier.SetMovesToReplay(0);
    m_playing = true;
    m_result.reset();
    m_usedSeconds = 0;
    m_recoveredSeconds = 0;
    m_halfLine = false;
    // A flag left over from the last game would make MakeMove return without a move.
    m_echoPending = false;
    Print("game %d: seat %d (user %u) plays first\n", m_gamesPlayed + 1, m_firstMoveSeat,
          m_seatUser[static_cast<std::size_t>(m_firstMoveSeat)]);
    SendMagicAction();
    TellDxpEngine();
    if (MyTurn()) {
        // Started before the pause, so that the pause counts in the time the move reports.
        m_turnClock.start();
        ScheduleMove();
    }
}

// ---- coming back ---------------------------------------------------------------------------------

void BotClient::OnRestoreBegin(const ServerMessage&) {
    m_restoring = true;
    m_restoredIdle = false;
    m_playing = false;
    m_moveTimer.stop();
    // ReplayMove does not clear this flag, so a move sent before the break would otherwise hold
    // back the bot's next one.
    m_echoPending = false;
}

void BotClient::OnRestoreIdle(const RestoreSettings& settings) {
    if (!m_restoring || (settings.firstMoveSeat != 0 && settings.firstMoveSeat != 1)) {
        return;
    }
    // Only these four settings come with a restore; the other fields of m_settings keep their
    // values.
    m_settings.TotalTime = settings.TotalTime;
    m_settings.MoveTime = settings.MoveTime;
    m_settings.MoveAllowance = settings.MoveAllowance;
    m_settings.TakeBackLimit = settings.TakeBackLimit;
    m_firstMoveSeat = m_seatToMove = settings.firstMoveSeat;
    m_restoredIdle = true;
}

void BotClient::OnRestoreTable(const RestoreState& state) {
    if (!m_restoring || (state.firstMoveSeat != 0 && state.firstMoveSeat != 1)) {
        return;
    }
    m_settings.TotalTime = state.TotalTime;
    m_settings.MoveTime = state.MoveTime;
    m_settings.MoveAllowance = state.MoveAllowance;
    m_settings.TakeBackLimit = state.TakeBackLimit;
    m_firstMoveSeat = m_seatToMove = state.firstMoveSeat;
    // The board goes back to the start of the game, and OnRestoreMoves then plays the moves so far
    // onto it.
    m_applier.StartGame();
    m_applier.SetReceivedMoves(0);
    m_applier.SetMovesToReplay(0);
    m_playing = true;
    m_result.reset();
    m_halfLine = false;
    // The time used comes from the server as one sum. ReplayMove therefore adds no move clocks, or
    // the time would count twice.
    m_usedSeconds = std::max<int>(0, state.seatValue[static_cast<std::size_t>(m_seat)]);
    m_recoveredSeconds = std::max<int>(0, state.m_nRecoverUsedTime);
    Print("game %d: back at move %d\n", m_gamesPlayed + 1, static_cast<int>(state.moveCount));
}

// Does the board and turn part of OnMove, but leaves out printing, clocks, the echo and the
// scheduling, which belong to live play.
bool BotClient::ReplayMove(const MoveRecord& move) {
    SeatView seats;
    seats.localSeat = m_seat;
    seats.localSide = MySide();
    seats.seatOfSide[0] = m_firstMoveSeat;
    seats.seatOfSide[1] = static_cast<std::int16_t>(1 - m_firstMoveSeat);
    m_applier.CountReceivedMove();
    if (!m_applier.ApplyMove(move, seats)) {
        return false;
    }
    // The move number goes up with the bot's own moves only, here as in OnMove.
    if (move.side == MySide()) {
        m_diagram.NextMoveNumber();
    }
    m_seatToMove = static_cast<std::int16_t>(1 - m_seatToMove);
    return true;
}

void BotClient::OnRestoreMoves(const std::vector<MoveRecord>& moves) {
    if (!m_restoring || !m_playing) {
        return;
    }
    for (const MoveRecord& move : moves) {
        // Once a move cannot be applied, the board no longer matches the server's, and no later
        // move could be judged on it.
        if (!ReplayMove(move)) {
            Finish(1, QStringLiteral("the restored game holds a move that is not legal"));
            return;
        }
    }
}

void BotClient::OnRestoreEnd(const ServerMessage&) {
    if (!m_restoring) {
        return;
    }
    m_restoring = false;
    // Told once, after the last replayed move, rather than for each position on the way.
    TellDxpEngine();
    if (m_restoredIdle && !m_leaving) {
        // Between games: say again that the bot is here and ready; the server takes whichever of the
        // two its table waits for.
        Send<MSG_RESET_ACK>(ResetAck{m_seat, 1});
        Send<MSG_START>(StartRequest{m_seat, 1});
    }
    if (MyTurn()) {
        m_turnClock.start();
        ScheduleMove();
    } else {
        // The seconds belong to the opponent's move in progress; if kept, they would be added to
        // the bot's next one.
        m_recoveredSeconds = 0;
    }
}

void BotClient::SendMagicAction() {
    const std::uint32_t opponent = m_seatUser[static_cast<std::size_t>(1 - m_seat)];
    // An id of 0 means that nobody has been noted in the other seat.
    if (!m_options.magicAction || opponent == 0) {
        return;
    }
    MagicActionRecord action;
    // The bound keeps the number within 0 to 32767, which fits 16 bits. It is not drawn from
    // m_random, so the seeded choice between moves is the same with or without this message.
    action.randomNumber = static_cast<std::int16_t>(QRandomGenerator::global()->bounded(32768));
    action.typeIndex = m_options.magicAction->first;
    action.actionId = m_options.magicAction->second;
    action.senderId = m_options.userId;
    action.receiverId = opponent;
    action.text = ToGbk(QStringLiteral("祝你好运！"));
    Send<MSG_MAGIC_ACTION>(action);
}

// ---- requests during a game ----------------------------------------------------------------------

void BotClient::OnTakeBackRequest(const TakeBackRequest& request) {
    if (request.requester == m_seat) {
        return;
    }
    const bool accept = m_options.policy.acceptTakeBacks;
    if (accept) {
        m_moveTimer.stop(); // the position is about to change
    }
    // Agreeing does not touch the board yet; that happens in OnTakeBackReply, which also sets the
    // next pause.
    Send<MSG_TAKEBACK_REPLY>(TakeBackReply{request.requester, request.count, request.third,
                                           accept ? std::int16_t{1} : std::int16_t{0}});
}

void BotClient::OnTakeBackReply(const TakeBackReply& reply) {
    if (reply.agree != 1 || !m_playing) {
        return;
    }
    const std::int16_t sideToMove = m_seatToMove == m_firstMoveSeat ? 0 : 1;
    // One move of each side goes, so the same seat is to move afterwards and m_seatToMove stays as
    // it is.
    m_applier.TakeBackMove(sideToMove);
    TellDxpEngine();
    if (m_halfLine) {
        Print("\n");
        m_halfLine = false;
    }
    Print("     (a move of each side taken back)\n");
    // The turn clock is not started again, so time already spent on this turn still counts. A move
    // on its way or a pause already running is left alone.
    if (MyTurn() && !m_echoPending && !m_moveTimer.isActive()) {
        ScheduleMove();
    }
}

void BotClient::OnDrawOffer(const DrawOffer& offer) {
    if (offer.offerer != m_seat) {
        const bool accept = m_options.policy.AcceptsDrawAt(m_diagram.GetMoveNumber());
        Send<MSG_DRAW_REPLY>(
            DrawReply{m_seat, m_diagram.GetMoveNumber(), accept ? std::int16_t{1} : std::int16_t{0}});
    }
}

void BotClient::OnAdjournRequest(const AdjournRequest& request) {
    if (request.requester != m_seat) {
        Send<MSG_ADJOURN_REPLY>(
            AdjournReply{m_seat, m_diagram.GetMoveNumber(),
                         m_options.policy.acceptAdjournments ? std::int16_t{1} : std::int16_t{0}, 0});
    }
}

void BotClient::OnAdjournReply(const AdjournReply& reply) {
    // An adjourned game does not raise m_gamesPlayed, so it does not count towards the games asked
    // for.
    if (reply.agree == 1 && m_playing) {
        m_playing = false;
        m_moveTimer.stop();
        Print("%sgame adjourned\n", m_halfLine ? "\n" : "");
        m_halfLine = false;
    }
}

// The result is only kept here, which already stops MyTurn; OnScore prints it, counts the game and
// clears it.
void BotClient::OnResult(const ResultRecord& result) {
    if (m_playing) {
        m_result = GameResult{result.sender, result.kind, result.seat, result.reason};
        m_moveTimer.stop();
    }
}

void BotClient::OnExitRequest(const ExitRequest& request) {
    if (request.seat == m_seat) {
        return;
    }
    ExitAnswer answer;
    answer.answererId = m_options.userId;
    answer.answererSeat = m_seat;
    answer.requesterId = request.userId;
    answer.requesterSeat = request.seat;
    answer.refused = m_options.policy.acceptExits ? 0 : 1;
    Send<MSG_EXIT_REPLY>(answer);
}

// The table ends whatever the body says; it only names the reason.
void BotClient::OnQuit(const ServerMessage& message) {
    const auto quit = DecodeBody<MSG_QUIT>(message.body);
    if (!quit) {
        Refused(MSG_QUIT, message.body.size(), quit.error());
    }
    m_playing = false;
    const bool done = m_options.games > 0 && m_gamesPlayed >= m_options.games;
    if (m_leaving || done) {
        Finish(0);
    } else {
        // A reason of -1 is printed when the body could not be decoded.
        Finish(1, QStringLiteral("the server ended the table (reason %1)").arg(quit ? quit->reason : -1));
    }
}

// ---- moves ---------------------------------------------------------------------------------------

void BotClient::OnMoveMessage(const ServerMessage& message) {
    const auto record = DecodeBody<MSG_MOVE>(message.body);
    // Other broken bodies are skipped, but a lost move would leave the board one move behind the
    // server's, so this one ends the bot.
    if (!record) {
        Refused(MSG_MOVE, message.body.size(), record.error());
        Finish(1, QStringLiteral("the server relayed a broken move"));
        return;
    }
    if (m_playing && !m_result) {
        OnMove(record->move);
    }
}

// Takes the moves of both sides, the bot's own included when they come back; during live play the
// board moves forward only here.
void BotClient::OnMove(const MoveRecord& move) {
    const std::int16_t mySide = MySide();
    SeatView seats;
    seats.localSeat = m_seat;
    seats.localSide = mySide;
    seats.seatOfSide[0] = m_firstMoveSeat;
    seats.seatOfSide[1] = static_cast<std::int16_t>(1 - m_firstMoveSeat);
    m_applier.CountReceivedMove();
    const auto applied = m_applier.ApplyMove(move, seats);
    if (!applied) {
        Finish(1, QStringLiteral("the server relayed a move that is not legal here"));
        return;
    }
    if (move.side == mySide) {
        m_diagram.NextMoveNumber();
        // Only the time above the allowance is used up: 12 seconds with an allowance of 5 add 7,
        // while 3 seconds take 2 off the sum.
        m_usedSeconds += move.clock - m_settings.MoveAllowance;
        if (m_echoPending) {
            m_echoPending = false;
            if (m_onEcho) {
                m_onEcho(m_echoClock.nsecsElapsed());
            }
        }
    }
    // Two single moves make one numbered move: counts 1 and 2 both give 1, and count 3 gives 2.
    const int fullMove = (m_diagram.GetMoveCount() + 1) / 2;
    if (move.side == 0) {
        Print("%4d. %s", fullMove, Padded(applied->notation).c_str());
        m_halfLine = true;
    } else {
        if (m_halfLine) {
            Print("%s\n", applied->notation.c_str());
        } else {
            // Side 1's move has no open line to join, as can happen after a restore or a
            // take-back, so dots stand in for side 0's move.
            Print("%4d. %s%s\n", fullMove, Padded("...").c_str(), applied->notation.c_str());
        }
        m_halfLine = false;
    }
    // The turn passes before TellDxpEngine, which works out the side to move from m_seatToMove.
    m_seatToMove = static_cast<std::int16_t>(1 - m_seatToMove);
    TellDxpEngine();
    if (applied->result) {
        // The side to move is stuck, or the position came back a third time: say so, as a client does.
        const GameResult& r = *applied->result;
        Send<MSG_GAME_RESULT>(ResultRecord{r.senderSeat, r.resultKind, r.seat, r.reason});
        // No move is scheduled, and m_result stays empty until the server's own result message
        // reaches OnResult.
        return;
    }
    if (MyTurn()) {
        m_turnClock.start();
        ScheduleMove();
    }
}

void BotClient::ScheduleMove() {
    const int totalLeft = m_settings.TotalTime - m_usedSeconds;
    // The tighter of the two limits counts: with 60 seconds a move but 10 left in total, the pause
    // is at most 7000 ms. With 2 seconds left the difference is negative and becomes 0, so the
    // move follows at once.
    const int allowedMs = std::max(0, std::min<int>(m_settings.MoveTime, totalLeft) * 1000 - kClockMarginMs);
    m_moveTimer.start(std::min(m_options.moveDelayMs, allowedMs));
}

engine::SearchResult BotClient::Choose() {
    engine::LevelSettings settings = engine::SettingsOfLevel(m_options.level);
    if (m_options.depth > 0) {
        // Softness 1: only moves of one score are chosen between, by the seed.
        settings = engine::LevelSettings{engine::kHighestLevel, 0, 0, m_options.depth, 1, 0};
    }
    std::int64_t budgetMs = 0; // no clock: the level's own cap
    if (m_settings.TotalTime > 0 && m_settings.MoveTime > 0) {
        engine::ClockView clock;
        clock.totalSeconds = m_settings.TotalTime;
        clock.moveSeconds = m_settings.MoveTime;
        clock.allowanceSeconds = m_settings.MoveAllowance;
        clock.usedSeconds = m_usedSeconds;
        // On the bot's turn this is the number of its own moves, whichever side it plays: counts 6
        // and 7 both give 3.
        clock.movesMade = m_diagram.GetMoveCount() / 2;
        // Includes the pause and what was spent before a reconnection: 1500 ms on the clock and 4
        // recovered seconds make 5500.
        clock.spentMs = m_turnClock.elapsed() + 1000LL * m_recoveredSeconds;
        budgetMs = engine::ThinkingBudgetMs(clock);
    }
    return engine::ThinkAtLevel(m_engine, m_diagram.Current(), MySide(), settings, budgetMs, m_random);
}

void BotClient::MakeMove() {
    // The timer and the DXP engine can both lead here, and the game may have moved on since, so
    // the turn is checked again.
    if (!MyTurn() || m_echoPending) {
        return;
    }
    engine::SearchResult choice;
    if (m_dxp && m_dxp->Active()) {
        const auto engineMove = m_dxp->TakeMove();
        // Active is asked a second time because the engine may have dropped out by now. In that
        // case, with no move from it, the bot's own search below takes over.
        if (!engineMove && m_dxp->Active()) {
            return; // the DXP engine is still thinking: its move comes through OnMoveReady
        }
        if (engineMove) {
            choice.hasMove = true;
            choice.best.from = engineMove->move.from;
            choice.best.to = engineMove->move.to;
            choice.best.captured = engineMove->move.captured;
            choice.best.routeIndex = engineMove->routeIndex;
        }
    }
    if (!choice.hasMove) {
        const auto& history = m_diagram.History();
        std::vector<int> sides;
        for (const MoveRecord& played : m_diagram.Moves()) {
            sides.push_back(played.side);
        }
        // The last entry is left out, since Choose passes the current position to the search
        // itself. The test for an empty history keeps size() - 1 from wrapping round.
        m_engine.SetHistory(std::span(history.data(), history.empty() ? 0 : history.size() - 1), sides);
        choice = Choose();
    }
    if (!choice.hasMove) {
        return; // stuck: the other client claims the game
    }
    MoveRecord move;
    move.from = choice.best.from;
    move.to = choice.best.to;
    move.side = MySide();
    // Read while the piece still stands on its starting square, as the board is not changed here.
    move.pieceKind = IsKing(m_diagram.Current()[choice.best.from]) ? kPieceKindKing : kPieceKindMan;
    move.routeIndex = choice.best.routeIndex;
    move.moveNumber = m_diagram.GetMoveNumber();
    // Whole seconds, rounded down: 7900 ms and 4 recovered seconds give 11. The cap is the largest
    // value a 16-bit clock field can hold.
    move.clock =
        static_cast<std::int16_t>(std::min<qint64>(m_turnClock.elapsed() / 1000 + m_recoveredSeconds, 32767));
    // These seconds have now been reported and must not count again for the next move.
    m_recoveredSeconds = 0;
    m_echoPending = true;
    m_echoClock.start();
    Send<MSG_MOVE>(MoveWireRecord{move});
}

void BotClient::OnChat(const ChatBody& chat) {
    // The bot's own lines are passed over by sender, and m_chatAnswered limits it to one reply
    // until OnScore clears it.
    if (chat.senderId == m_options.userId || m_chatAnswered) {
        return;
    }
    // One friendly line for the first thing somebody says in a game, so the chat is not a monologue.
    m_chatAnswered = true;
    // Without a nickname the user id stands in, and without a username the nickname does, so the
    // line never has an empty name.
    const std::string nickname = m_nickname.empty() ? std::to_string(m_options.userId) : m_nickname;
    const std::string username = m_username.empty() ? nickname : m_username;
    ChatBody reply;
    reply.senderId = m_options.userId;
    reply.seatno = m_seat;
    reply.watchno = -1;
    reply.fontFace = ToGbk(QStringLiteral("宋体"));
    const int level = engine::SettingsOfLevel(m_options.level).level;
    // The names are GBK already, so only the literal text is converted before they are joined.
    reply.text = nickname + "(" + username + ")" +
                 ToGbk(QStringLiteral("说：你好！祝你好运。我是机器人，等级 %1。").arg(level));
    Send<MSG_CHAT>(reply);
}

void BotClient::OnScore(const ScoreBlock& block) {
    m_playing = false;
    if (m_dxp) {
        m_dxp->GameOver();
    }
    m_moveTimer.stop();
    // Counted before Stop or a close by the server, since OnDisconnected and OnQuit compare this
    // number to tell a normal end from an error.
    ++m_gamesPlayed;
    m_chatAnswered = false;
    if (m_halfLine) {
        Print("\n");
        m_halfLine = false;
    }
    // No result message came before the score, which is taken as a draw by agreement.
    if (!m_result) {
        Print("result: draw agreed\n");
    } else if (m_result->resultKind == 1 && (m_result->seat == 0 || m_result->seat == 1)) {
        Print("result: seat %d (user %u) wins, %s\n", m_result->seat,
              m_seatUser[static_cast<std::size_t>(m_result->seat)], ReasonText(m_result->reason));
    } else {
        Print("result: draw, %s\n", ReasonText(m_result->reason));
    }
    for (std::size_t seat = 0; seat < 2; ++seat) {
        Print("totals: seat %zu (user %u): %+d this game, score %d, won %d, lost %d, drawn %d\n", seat,
              m_seatUser[seat], block.result[seat], block.gamescore[seat], block.winnum[seat],
              block.losenum[seat], block.equalnum[seat]);
    }
    // Cleared only after printing, so that the next game starts without a result.
    m_result.reset();
    if (m_options.games > 0 && m_gamesPlayed >= m_options.games) {
        Stop();
    }
}

// The first call decides: a quit message followed by the closing socket would otherwise report
// twice. The flag and the error are set before the handler runs, so it can read Error, and a call
// to Stop from within it returns at once.
void BotClient::Finish(int code, const QString& error) {
    if (m_finished) {
        return;
    }
    m_finished = true;
    m_error = error;
    m_keepAlive.stop();
    m_moveTimer.stop();
    if (m_onFinished) {
        m_onFinished(code);
    }
}

} // namespace tavlero::bot
