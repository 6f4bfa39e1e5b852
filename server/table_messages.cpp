// The messages a table takes from its people: the catalogue says who may send each and when; each then
// has one handler that checks it against the game and relays it, or refuses it with a reason.
#include "protocol/message_bodies.h"
#include "server/connection.h"
#include "server/server_clock.h"
#include "server/table.h"

#include <algorithm>

namespace tavlero::server {

namespace {

// These two codes go to EndTable as the manner of ending: 0 when the other player agreed to an
// exit request, 1 when a player simply quit.
constexpr std::int16_t kEndAgreedExit = 0;
constexpr std::int16_t kEndForcedExit = 1;
// A forced exit from a game with fewer moves than this costs nothing: the table itself calls it a free
// exit from the opening and sends no result before it.
constexpr int kScoredExitMoves = 11;
// 3041's reasons for a sender who is too quick, and for one who has sent his share of this game.
constexpr std::int32_t kMagicTooFrequent = 3;
constexpr std::int32_t kMagicGameLimit = 4;

// An answer's flag is yes (1) or no (0). The tables take any other value for yes and the server would
// take it for no, which would set them apart: it is refused.
bool IsYesOrNo(std::int16_t flag) {
    return flag == 0 || flag == 1;
}
constexpr const char* kNotYesOrNo = "the answer is neither yes (1) nor no (0)";

// Takes the group the catalogue names for a message, not the group the sender belongs to. A
// watcher who sends a players' message therefore gets the kPlayer text. Handle also passes kNobody
// for a type it cannot route, which ends in the default.
const char* SenderRefusal(Senders senders) {
    switch (senders) {
    case Senders::kPlayer:
        return "a watcher does not play";
    case Senders::kWatcher:
        return "a player quits, he does not leave";
    default:
        return "not a message the table takes";
    }
}

// The argument is the phase the message needs, not the one the table is in, so each text says what
// was missing.
const char* PhaseRefusal(TablePhase phase) {
    switch (phase) {
    case TablePhase::kResetting:
        return "the table is not being reset";
    case TablePhase::kBeforeStart:
        return "only before the start";
    case TablePhase::kPlaying:
        return "no game is running";
    case TablePhase::kBetweenGames:
        return "only between games";
    case TablePhase::kAny:
        break;
    }
    // Reached for kAny, which is never out of phase, and for a value outside the enumeration, so
    // every path returns a text.
    return "not now";
}

} // namespace

// Seats are 0 and 1, so seat 0 gives 1 and seat 1 gives 0. The subtraction is done in int, hence
// the cast back. The handlers use it to check that an answer comes from the side opposite the
// request.
std::int16_t Table::OtherSeat(const Connection& from) {
    return static_cast<std::int16_t>(1 - from.seat);
}

// ---- dispatch ------------------------------------------------------------------------------------

template <MessageType Type, auto Method> void Table::Decoded(Connection& from, const ClientMessage& message) {
    // The body is decoded before the phase is looked at, so a malformed message is refused even
    // when a good one would have been dropped silently. The handler later gets both forms: the
    // record to check and the raw payload to relay unchanged.
    auto record = DecodeBody<Type>(message.payload);
    if (!record) {
        Refuse(from, Type, DescribeProtocolError(record.error()));
        return;
    }
    // The lookup happens at compile time, once for each message type. The pointer is used without
    // a null test because Handle has already found a catalogue entry for the type it routed here.
    static constexpr const MessageInfo* kInfo = FindMessage(Type);
    if (!InPhase(kInfo->phase)) {
        // The catalogue decides whether a message in the wrong phase is answered with a reason or
        // dropped without a word. Either way its handler does not run, so handlers need not test
        // for the phase the catalogue asks.
        if (kInfo->outOfPhase == OutOfPhase::kRefuse) {
            Refuse(from, Type, PhaseRefusal(kInfo->phase));
        }
        return;
    }
    (this->*Method)(from, *record, message.payload);
}

std::span<const Table::Route> Table::Routes() {
    // Each entry names its type twice: the first is what Handle matches, the second picks the
    // decoder and the catalogue entry. The two must agree, or a body would be decoded as another
    // message. The array is static, so the span returned stays valid after the call.
    static constexpr Route kRoutes[] = {
        {MSG_RESET_ACK, &Table::Decoded<MSG_RESET_ACK, &Table::OnResetAck>},
        {MSG_SWAP_REQUEST, &Table::Decoded<MSG_SWAP_REQUEST, &Table::OnSwapRequest>},
        {MSG_SWAP_REPLY, &Table::Decoded<MSG_SWAP_REPLY, &Table::OnSwapReply>},
        {MSG_RESUME_REQUEST, &Table::Decoded<MSG_RESUME_REQUEST, &Table::OnResumeRequest>},
        {MSG_RESUME_REPLY, &Table::Decoded<MSG_RESUME_REPLY, &Table::OnResumeReply>},
        {MSG_START, &Table::Decoded<MSG_START, &Table::OnStart>},
        {MSG_MOVE, &Table::Decoded<MSG_MOVE, &Table::OnMove>},
        {MSG_TAKEBACK_REQUEST, &Table::Decoded<MSG_TAKEBACK_REQUEST, &Table::OnTakeBackRequest>},
        {MSG_TAKEBACK_REPLY, &Table::Decoded<MSG_TAKEBACK_REPLY, &Table::OnTakeBackReply>},
        {MSG_DRAW_OFFER, &Table::Decoded<MSG_DRAW_OFFER, &Table::OnDrawOffer>},
        {MSG_DRAW_REPLY, &Table::Decoded<MSG_DRAW_REPLY, &Table::OnDrawReply>},
        {MSG_ADJOURN_REQUEST, &Table::Decoded<MSG_ADJOURN_REQUEST, &Table::OnAdjournRequest>},
        {MSG_ADJOURN_REPLY, &Table::Decoded<MSG_ADJOURN_REPLY, &Table::OnAdjournReply>},
        {MSG_GAME_RESULT, &Table::Decoded<MSG_GAME_RESULT, &Table::OnResult>},
        {MSG_CHAT_EARLY, &Table::Decoded<MSG_CHAT_EARLY, &Table::OnChatEarly>},
        {MSG_CHAT, &Table::Decoded<MSG_CHAT, &Table::OnChat>},
        {MSG_MAGIC_ACTION, &Table::Decoded<MSG_MAGIC_ACTION, &Table::OnMagicAction>},
        {MSG_EXIT_REQUEST, &Table::Decoded<MSG_EXIT_REQUEST, &Table::OnExitRequest>},
        {MSG_EXIT_REPLY, &Table::Decoded<MSG_EXIT_REPLY, &Table::OnExitReply>},
        {MSG_QUIT, &Table::Decoded<MSG_QUIT, &Table::OnQuit>},
        {MSG_QUIT_EARLY, &Table::Decoded<MSG_QUIT_EARLY, &Table::OnQuitEarly>},
        {MSG_LEAVE, &Table::Decoded<MSG_LEAVE, &Table::OnLeave>},
    };
    return kRoutes;
}

// Translates a phase of the catalogue into the table's own m_phase. The two enumerations are not
// one to one.
bool Table::InPhase(TablePhase phase) const {
    switch (phase) {
    case TablePhase::kAny:
        return true;
    case TablePhase::kResetting:
        return m_phase == Phase::kReset;
    case TablePhase::kBeforeStart:
        return m_phase == Phase::kReady;
    case TablePhase::kPlaying:
        return m_phase == Phase::kPlaying;
    case TablePhase::kBetweenGames:
        // Anything but a running game counts as between games, so this also holds while the table
        // is being reset or waits for the start.
        return m_phase != Phase::kPlaying;
    }
    return false;
}

void Table::Handle(Connection& from, const ClientMessage& message) {
    const MessageType type = message.header.type;
    const MessageInfo* info = FindMessage(type);
    const auto routes = Routes();
    const auto route =
        std::find_if(routes.begin(), routes.end(), [type](const Route& r) { return r.type == type; });
    // A message must be in the catalogue and have a route as well. The null test has to come
    // before info->senders is read below.
    if (info == nullptr || route == routes.end()) {
        Refuse(from, type, SenderRefusal(Senders::kNobody));
        return;
    }
    // A type marked kNobody matches none of the three cases, so it is refused even if a route
    // exists for it.
    const bool maySend = info->senders == Senders::kAnyone ||
                         (info->senders == Senders::kPlayer && from.player) ||
                         (info->senders == Senders::kWatcher && !from.player);
    if (!maySend) {
        Refuse(from, type, SenderRefusal(info->senders));
        return;
    }
    // Then the body, then the phase, then the handler's own checks.
    (this->*route->handle)(from, message);
}

// ---- starting a game -----------------------------------------------------------------------------

void Table::OnResetAck(Connection& from, const ResetAck& ack, std::span<const std::uint8_t> payload) {
    if (ack.seat != from.seat) {
        Refuse(from, MSG_RESET_ACK, "not his seat");
        return;
    }
    // The acknowledgement goes out before the phase changes, so that the settings sent after the
    // second one follow both acknowledgements.
    SendToAll(MSG_RESET_ACK, payload);
    m_present[static_cast<std::size_t>(from.seat)] = true;
    // The second seat to acknowledge completes the reset, whichever of the two it is. One player
    // acknowledging twice sets the same flag again and does not make the table ready.
    if (m_present[0] && m_present[1]) {
        m_phase = Phase::kReady;
        const GameSettings settings{0,
                                    m_settings.TotalTime,
                                    m_settings.MoveTime,
                                    m_settings.MoveAllowance,
                                    m_settings.TakeBackLimit,
                                    m_settings.secondLimit,
                                    m_firstMoveSeat};
        Send<MSG_GAME_SETTINGS>(settings);
    }
}

void Table::OnSwapRequest(Connection& from, const SwapRequest& request,
                          std::span<const std::uint8_t> payload) {
    // The request must name the sender's own seat and the seat opposite: from seat 0 only
    // requester 0 with nextSeat 1 passes.
    if (request.requester != from.seat || request.nextSeat != OtherSeat(from)) {
        Refuse(from, MSG_SWAP_REQUEST, "not his seat");
        return;
    }
    SendToAll(MSG_SWAP_REQUEST, payload);
    // Remembered so that OnSwapReply can tell whether a swap was asked and by whom. A newer
    // request replaces an older one.
    m_swap = request;
}

// A refused answer leaves m_swap as it was, so a proper answer can still follow. Only an answer
// that was relayed uses up the request.
void Table::OnSwapReply(Connection& from, const SwapReply& reply, std::span<const std::uint8_t> payload) {
    if (reply.answerer != from.seat) {
        Refuse(from, MSG_SWAP_REPLY, "not his seat");
    } else if (!IsYesOrNo(reply.agree)) {
        Refuse(from, MSG_SWAP_REPLY, kNotYesOrNo);
    } else if (!m_swap || m_swap->requester != OtherSeat(from)) {
        // The pending request must come from the opposite seat, so nobody can agree to his own.
        Refuse(from, MSG_SWAP_REPLY, "no swap was asked of him");
    } else if (reply.agree == 1 && reply.firstSeat != 1 - m_firstMoveSeat) {
        // A swap can only turn the first move over to the other seat: while seat 0 moves first, a
        // yes must name seat 1. With a no the field is not looked at, since nothing is taken from
        // it.
        Refuse(from, MSG_SWAP_REPLY, "the new first mover is not the other seat");
    } else {
        SendToAll(MSG_SWAP_REPLY, payload);
        if (reply.agree == 1) {
            m_firstMoveSeat = reply.firstSeat;
            Log(QStringLiteral("colours swapped: seat %1 moves first").arg(m_firstMoveSeat));
        } else if (reply.agree == 0) {
            KeepFor(m_swap->requester, MSG_SWAP_REPLY, payload);
        }
        // Must come after KeepFor, which reads the requester's seat from m_swap.
        m_swap.reset();
    }
}

void Table::OnStart(Connection& from, const StartRequest& start, std::span<const std::uint8_t> payload) {
    if (start.seat != from.seat) {
        Refuse(from, MSG_START, "not his seat");
        return;
    }
    SendToAll(MSG_START, payload);
    // Each seat has its own flag, so a second start from the same player cannot stand in for the
    // other's. The game begins inside the handling of whichever start comes last, after that start
    // was relayed.
    m_started[static_cast<std::size_t>(from.seat)] = true;
    if (m_started[0] && m_started[1]) {
        BeginGame();
    }
}

// ---- resuming an adjourned game ------------------------------------------------------------------

void Table::OnResumeRequest(Connection& from, const ResumeRequest& request,
                            std::span<const std::uint8_t> payload) {
    const auto& h = request.header;
    if (h.requesterSeat != from.seat) {
        Refuse(from, MSG_RESUME_REQUEST, "not a resume request of his seat");
        return;
    }
    if (!BothSeated()) {
        Refuse(from, MSG_RESUME_REQUEST, "only between games, with both players seated");
        return;
    }
    // SeatOfUser gives a negative number for somebody who is not seated. The last condition is
    // needed because one user listed twice would pass both seat tests.
    const bool players = h.entryCount == 2 && SeatOfUser(h.userId[0]) >= 0 && SeatOfUser(h.userId[1]) >= 0 &&
                         h.userId[0] != h.userId[1];
    const bool sides = (h.side[0] == 0 && h.side[1] == 1) || (h.side[0] == 1 && h.side[1] == 0);
    // The moves are tried on a scratch game, so neither an illegal list nor a request that is
    // later declined touches m_game.
    GameState check(GetDimension(m_subtype), m_settings.draws);
    if (!players || !sides || h.firstMoveSide != 0 || !check.Replay(request.moves)) {
        Refuse(from, MSG_RESUME_REQUEST, "not a game of these players");
        return;
    }
    SendToAll(MSG_RESUME_REQUEST, payload);
    // The whole request is kept, moves included, because the answer carries only the agreement and
    // OnResumeReply rebuilds the game from here.
    m_resume = request;
}

void Table::OnResumeReply(Connection& from, const ResumeReply& reply, std::span<const std::uint8_t> payload) {
    if (reply.answerer != from.seat) {
        Refuse(from, MSG_RESUME_REPLY, "not his seat");
        return;
    }
    if (!IsYesOrNo(reply.agree)) {
        Refuse(from, MSG_RESUME_REPLY, kNotYesOrNo);
        return;
    }
    if (!m_resume || m_resume->header.requesterSeat != OtherSeat(from)) {
        Refuse(from, MSG_RESUME_REPLY, "no resume was asked of him");
        return;
    }
    SendToAll(MSG_RESUME_REPLY, payload);
    if (reply.agree == 0) {
        KeepFor(m_resume->header.requesterSeat, MSG_RESUME_REPLY, payload);
    } else if (reply.agree == 1) {
        const auto& h = m_resume->header;
        // Finds which entry had the first move. With sides {1, 0} and firstMoveSide 0, entry 0
        // does not match, so first is 1 and the seat of userId[1] moves first. Going through the
        // user id matters because the players may have sat down the other way round since.
        const std::size_t first = h.side[0] == h.firstMoveSide ? 0 : 1;
        m_firstMoveSeat = SeatOfUser(h.userId[first]);
        // These are the moves that OnResumeRequest already replayed without error on its scratch
        // game.
        m_game.Replay(m_resume->moves);
        // The take-back counts belong to the users, so each is put at the seat its user has now. A
        // negative count is raised to 0: -1 becomes 0, 2 stays 2.
        for (std::size_t entry = 0; entry < 2; ++entry) {
            m_takeBacks[static_cast<std::size_t>(SeatOfUser(h.userId[entry]))] =
                std::max<std::int16_t>(h.takeBackCount[entry], 0);
        }
        m_phase = Phase::kPlaying;
        // The turn starts at the moment of agreement, so the time the game lay adjourned is not
        // part of it.
        m_turnStartMs = m_host.Clock().NowMs();
        Log(QStringLiteral("game resumed after %1 moves, seat %2 moves first")
                .arg(m_game.MoveCount())
                .arg(m_firstMoveSeat));
        ClearNegotiations();
        ForgetKeptAtTheStart();
    }
    // Done for either answer, so one request is answered once. It stays last because h refers into
    // m_resume.
    m_resume.reset();
}

// ---- the running game ----------------------------------------------------------------------------

void Table::OnMove(Connection& from, const MoveWireRecord& record, std::span<const std::uint8_t> payload) {
    // Side and seat are different numbers: who moves first can change by a swap or a resume, so
    // the seat has to be translated before it is compared with the side to move.
    const std::int16_t side = SideOfSeat(from.seat);
    if (side != m_game.SideToMove()) {
        Refuse(from, MSG_MOVE, "not his turn");
        return;
    }
    if (record.move.side != side) {
        Refuse(from, MSG_MOVE, "a move of the other side");
        return;
    }
    // A move that comes after the server's clock ran out is too late, whatever its own clock says.
    const std::int64_t now = m_host.Clock().NowMs();
    // True means the game has just been ended on time. The move is then neither applied nor
    // relayed. The one reading in now also serves for the charge and for the start of the next
    // turn, so no time falls between them.
    if (EndOnTime(now)) {
        return;
    }
    // The table keeps the move as the server charges it; everybody gets the bytes as they came.
    if (!m_game.Apply(Charged(from, record.move, now))) {
        // The turn's start is left alone, so an illegal attempt does not give the mover fresh
        // time.
        Refuse(from, MSG_MOVE, "illegal move");
        return;
    }
    SendToAll(MSG_MOVE, payload);
    m_host.MoveRelayed();
    m_turnStartMs = now;
    // Checked only after the move was relayed, so the clients have the move that made the draw
    // before they hear the result. The same draw value goes into the message and into the outcome.
    if (const auto draw = m_game.ServerDraw()) {
        Send<MSG_GAME_RESULT>(ResultRecord{from.seat, kResultKindDraw, from.seat, *draw});
        FinishGame(Outcome{true, from.seat, *draw});
    }
}

void Table::OnResult(Connection& from, const ResultRecord& claim, std::span<const std::uint8_t> payload) {
    // An empty outcome means that the claim does not hold, and the game goes on as if it had not
    // been made.
    const auto outcome = JudgeClaim(from.seat, claim, m_host.Clock().NowMs());
    if (!outcome) {
        Refuse(from, MSG_GAME_RESULT, "the position does not bear the claim out");
        return;
    }
    SendToAll(MSG_GAME_RESULT, payload); // as he sent it; the game is stored as the server judged it
    FinishGame(*outcome);
}

// The common part of the take-back, draw and adjournment requests. False means the sender has
// already been given the reason, and the caller must then not record the request as pending.
bool Table::RelayOwnRequest(const Connection& from, MessageType type, std::int16_t seat,
                            std::span<const std::uint8_t> payload) {
    if (seat != from.seat) {
        Refuse(from, type, "not his seat");
        return false;
    }
    SendToAll(type, payload);
    return true;
}

void Table::OnTakeBackRequest(Connection& from, const TakeBackRequest& request,
                              std::span<const std::uint8_t> payload) {
    std::int16_t& asked = m_takeBacks[static_cast<std::size_t>(from.seat)];
    // The limit is tested only for a request in the sender's own name. One for the other seat
    // falls through to RelayOwnRequest, which refuses it with the fitting reason.
    if (request.requester == from.seat && asked > m_settings.TakeBackLimit) {
        Refuse(from, MSG_TAKEBACK_REQUEST, "over the take-back limit");
        return;
    }
    if (RelayOwnRequest(from, MSG_TAKEBACK_REQUEST, request.requester, payload)) {
        m_takeBack = request;
        // Counts requests relayed, not take-backs granted: one that is declined still uses up a
        // try.
        ++asked;
    }
}

void Table::OnTakeBackReply(Connection& from, const TakeBackReply& reply,
                            std::span<const std::uint8_t> payload) {
    if (reply.requester != OtherSeat(from)) {
        Refuse(from, MSG_TAKEBACK_REPLY, "not an answer to the other seat");
        return;
    }
    if (!IsYesOrNo(reply.agree)) {
        Refuse(from, MSG_TAKEBACK_REPLY, kNotYesOrNo);
        return;
    }
    // All three fields must match the pending request, not just the seat. If the request now open
    // has count 6, a late answer with count 5 is refused instead of being taken as consent to the
    // newer one.
    if (!m_takeBack || *m_takeBack != TakeBackRequest{reply.requester, reply.count, reply.third}) {
        Refuse(from, MSG_TAKEBACK_REPLY, "no such take-back was asked");
        return;
    }
    SendToAll(MSG_TAKEBACK_REPLY, payload);
    if (reply.agree == 0) {
        KeepFor(reply.requester, MSG_TAKEBACK_REPLY, payload);
    } else if (reply.agree == 1 && m_game.TakeBack()) {
        // The turn starts afresh only when moves really came off the board. If TakeBack returns
        // false, the turn's start stays as it was.
        m_turnStartMs = m_host.Clock().NowMs();
        Log(QStringLiteral("a move of each side taken back"));
    }
    m_takeBack.reset();
}

void Table::OnDrawOffer(Connection& from, const DrawOffer& offer, std::span<const std::uint8_t> payload) {
    if (RelayOwnRequest(from, MSG_DRAW_OFFER, offer.offerer, payload)) {
        m_drawOffer = offer;
    }
}

void Table::OnDrawReply(Connection& from, const DrawReply& reply, std::span<const std::uint8_t> payload) {
    if (reply.answerer != from.seat) {
        Refuse(from, MSG_DRAW_REPLY, "not his seat");
        return;
    }
    if (!IsYesOrNo(reply.agree)) {
        Refuse(from, MSG_DRAW_REPLY, kNotYesOrNo);
        return;
    }
    if (!m_drawOffer || m_drawOffer->offerer != OtherSeat(from)) {
        Refuse(from, MSG_DRAW_REPLY, "no draw was offered to him");
        return;
    }
    SendToAll(MSG_DRAW_REPLY, payload);
    // Cleared for either answer, and before the game is finished, so the offer cannot be answered
    // a second time.
    m_drawOffer.reset();
    if (reply.agree == 1) {
        // An agreed draw ends with the scores alone: there is no result to announce.
        FinishGame(Outcome{true, from.seat, 0});
    }
}

void Table::OnAdjournRequest(Connection& from, const AdjournRequest& request,
                             std::span<const std::uint8_t> payload) {
    if (RelayOwnRequest(from, MSG_ADJOURN_REQUEST, request.requester, payload)) {
        m_adjourn = request;
    }
}

void Table::OnAdjournReply(Connection& from, const AdjournReply& reply,
                           std::span<const std::uint8_t> payload) {
    if (reply.answerer != from.seat) {
        Refuse(from, MSG_ADJOURN_REPLY, "not his seat");
        return;
    }
    if (!IsYesOrNo(reply.agree)) {
        Refuse(from, MSG_ADJOURN_REPLY, kNotYesOrNo);
        return;
    }
    if (!m_adjourn || m_adjourn->requester != OtherSeat(from)) {
        Refuse(from, MSG_ADJOURN_REPLY, "no adjournment was asked of him");
        return;
    }
    SendToAll(MSG_ADJOURN_REPLY, payload);
    if (reply.agree == 0) {
        // Reads the requester from m_adjourn, so it has to precede the reset below.
        KeepFor(m_adjourn->requester, MSG_ADJOURN_REPLY, payload);
    }
    m_adjourn.reset();
    if (reply.agree == 1) {
        // Both clients save the game. Whether they meant to leave or to go on, the table offers the next
        // game: that is what a client waits for after an adjournment, and from there each may start or
        // quit.
        Log(QStringLiteral("game adjourned after %1 moves").arg(m_game.MoveCount()));
        // Comes first, while the phase and m_game still belong to the game being adjourned; the
        // next lines move the table on to another.
        KeepAdjournedGame(payload);
        m_phase = Phase::kIdle;
        ClearNegotiations();
        StartNewGameIfReady();
    }
}

// ---- talking -------------------------------------------------------------------------------------

void Table::OnChat(Connection& from, const ChatBody& chat, std::span<const std::uint8_t> payload) {
    RelayChat(from, MSG_CHAT, chat, payload);
}

// Sent before the sender saw the handshake; it goes out as it came.
void Table::OnChatEarly(Connection& from, const ChatBody& chat, std::span<const std::uint8_t> payload) {
    RelayChat(from, MSG_CHAT_EARLY, chat, payload);
}

void Table::RelayChat(Connection& from, MessageType type, const ChatBody& chat,
                      std::span<const std::uint8_t> payload) {
    if (chat.senderId != from.user->id) {
        Refuse(from, type, "not a chat line of his");
        return;
    }
    const std::int64_t now = m_host.Clock().NowMs();
    // A window opens with its first line and has a fixed length. With 10000 ms and a first line at
    // 5000, a line at 14999 still counts in it and one at 15000 opens the next. A count of 0 means
    // that no line has been counted yet, so the start time is not relied on.
    if (from.chatLinesInWindow == 0 || now - from.chatWindowStartMs >= m_limits.chatWindowMs) {
        from.chatWindowStartMs = now;
        from.chatLinesInWindow = 0;
    }
    if (++from.chatLinesInWindow > m_limits.chatLines) {
        // Dropped lines are counted too, so equality holds once in a window. With a limit of 5 the
        // sixth line is answered with the reason and the seventh and later ones vanish silently,
        // which keeps a flood from causing a flood of refusals.
        if (from.chatLinesInWindow == m_limits.chatLines + 1) {
            Refuse(from, type, "too many chat lines; more are dropped for a while");
        }
        return;
    }
    // A watcher whose output still waits for him to read it misses chat lines before he misses a
    // move: the chat of a crowd is what grows faster than a slow reader takes it.
    const auto bytes = m_host.Frame(type, payload);
    for (Connection* c : Everybody()) {
        // Players are never skipped here. The link is tested for null before it is asked about its
        // backlog.
        if (!c->player && c->link != nullptr && c->link->Backlogged()) {
            continue;
        }
        c->Send(bytes);
    }
}

void Table::OnMagicAction(Connection& from, const MagicActionRecord& action,
                          std::span<const std::uint8_t> payload) {
    const std::uint32_t userId = from.user->id;
    if (action.senderId != userId) {
        Refuse(from, MSG_MAGIC_ACTION, "not a magic action of his");
        return;
    }
    const std::int64_t now = m_host.Clock().NowMs();
    // A sender without an earlier action is never too quick. With an interval of 2000 ms and the
    // last action at 10000, one at 11999 fails and one at 12000 passes.
    const bool tooQuick = from.lastMagicMs && now - *from.lastMagicMs < m_limits.magicIntervalMs;
    const bool tooMany = m_phase == Phase::kPlaying && from.magicThisGame >= m_limits.magicPerGame;
    if (tooQuick || tooMany) {
        MagicActionFailure failure;
        failure.senderId = static_cast<std::int32_t>(userId);
        failure.typeIndex = action.typeIndex;
        failure.actionId = action.actionId;
        // When both limits are broken the sender hears that he was too quick. Only he gets the
        // failure; the others hear nothing of the action.
        failure.reason = tooQuick ? kMagicTooFrequent : kMagicGameLimit;
        SendTo(from, MSG_MAGIC_ACTION_FAILED, EncodeBody<MSG_MAGIC_ACTION_FAILED>(failure));
        return;
    }
    // Only an accepted action moves this time. Refused tries in between therefore do not lengthen
    // the wait.
    from.lastMagicMs = now;
    if (m_phase == Phase::kPlaying) {
        ++from.magicThisGame;
    }
    SendToAll(MSG_MAGIC_ACTION, payload);
}

// ---- leaving -------------------------------------------------------------------------------------

void Table::OnExitRequest(Connection& from, const ExitRequest& request,
                          std::span<const std::uint8_t> payload) {
    if (request.userId != from.user->id || request.seat != from.seat) {
        Refuse(from, MSG_EXIT_REQUEST, "not his own request");
        return;
    }
    SendToAll(MSG_EXIT_REQUEST, payload);
    m_exit = request;
}

void Table::OnExitReply(Connection& from, const ExitAnswer& answer, std::span<const std::uint8_t>) {
    if (answer.answererId != from.user->id || answer.answererSeat != from.seat) {
        Refuse(from, MSG_EXIT_REPLY, "not his own answer");
        return;
    }
    if (!IsYesOrNo(answer.refused)) {
        Refuse(from, MSG_EXIT_REPLY, kNotYesOrNo);
        return;
    }
    const std::int16_t other = OtherSeat(from);
    const Seat& requester = m_seats[static_cast<std::size_t>(other)];
    // The answer must fit the pending request and the player now in the opposite seat. The seat's
    // user is tested before his id is read, since the seat may have none.
    if (!m_exit || m_exit->seat != other || answer.requesterSeat != other || !requester.user ||
        answer.requesterId != requester.user->id) {
        Refuse(from, MSG_EXIT_REPLY, "no exit was asked of him");
        return;
    }
    m_exit.reset();
    // The flag is the reverse of the other answers' agree: 0 lets the requester go and ends the
    // table, 1 holds him.
    if (answer.refused == 0) {
        EndTable(answer.requesterId, kEndAgreedExit, nullptr);
        return;
    }
    RefusalRecord refusal;
    refusal.userId = answer.requesterId;
    const auto body = EncodeBody<MSG_EXIT_REFUSED>(refusal);
    // A seat can have a user without a connection while his line is down. The refusal is then kept
    // for his seat instead of sent.
    if (requester.connection != nullptr) {
        SendTo(*requester.connection, MSG_EXIT_REFUSED, body);
    } else {
        KeepFor(other, MSG_EXIT_REFUSED, body);
    }
}

void Table::OnQuit(Connection& from, const QuitRecord&, std::span<const std::uint8_t>) {
    // 3026 carries no user id: the connection says who quits.
    Quit(from);
}

void Table::OnQuitEarly(Connection& from, const QuitEarlyRecord& quit, std::span<const std::uint8_t>) {
    // Sent before the handshake, 3005 names its sender.
    if (quit.userId != from.user->id) {
        Refuse(from, MSG_QUIT_EARLY, "not his own quit");
        return;
    }
    Quit(from);
}

void Table::Quit(Connection& from) {
    const std::uint32_t userId = from.user->id;
    if (from.player) {
        Log(QStringLiteral("user %1 quit").arg(userId));
        // A game with 10 moves is left at no cost, one with 11 is scored against the leaver. The
        // scoring comes before EndTable, while the game and its seats are still there to be
        // judged.
        if (m_phase == Phase::kPlaying && m_game.MoveCount() >= kScoredExitMoves) {
            ScoreLeaver(from.seat);
        }
        EndTable(userId, kEndForcedExit, &from);
        return;
    }
    // Neither quit message is relayed, so the table builds the leave message itself from what the
    // connection holds. It goes out before the watcher is removed.
    Send<MSG_LEAVE>(LeaveRecord{userId, from.seat, from.watchno, 0});
    RemoveWatcher(from, false);
    m_host.Disconnect(from, true, QStringLiteral("he quit"));
}

void Table::OnLeave(Connection& from, const LeaveRecord& leave, std::span<const std::uint8_t> payload) {
    if (leave.userId != from.user->id) {
        Refuse(from, MSG_LEAVE, "not his own leave");
        return;
    }
    // He hears it too: that is what closes his table.
    SendToAll(MSG_LEAVE, payload);
    // The order matters: the relay needs him still among the watchers, and Disconnect expects a
    // connection that the table has already let go of.
    RemoveWatcher(from, false);
    m_host.Disconnect(from, true, QStringLiteral("he left"));
}

} // namespace tavlero::server
