/*
 * Runs one table: its two seats and watchers, the phases of a game, the messages to its people,
 * and the scoring. A seat's user outlives his connection: when the line goes, the seat is kept
 * with a drop time, missed messages gather in m_missed and m_adjourned, and Admit hands them over
 * through SendRestore when he returns. StartNewGameIfReady leaves the idle phase, BeginGame enters
 * play, and FinishGame goes back to idle. Tick ends the table when a kept seat's grace has passed,
 * or the game when a player's time has. EndTable is final: once m_ended is set, nobody is
 * admitted.
 */
#include "server/table.h"

#include "protocol/action_records.h"
#include "protocol/chat_body.h"
#include "protocol/connection_records.h"
#include "protocol/move_wire_record.h"
#include "protocol/person_wire_record.h"
#include "protocol/record_lists.h"
#include "rules/result_reason.h"
#include "server/connection.h"
#include "server/server_clock.h"
#include "server/server_log.h"
#include "server/user_store.h"

#include <algorithm>
#include <limits>

namespace tavlero::server {

namespace {

// The reason of the 3026 the server sends for a player who did not come back.
constexpr std::int16_t kEndDropped = 2;

// A value out of range stops at the limit instead of wrapping: 40000 becomes 32767, where a bare
// cast would give -25536.
std::int16_t ClampToInt16(std::int64_t v) {
    return static_cast<std::int16_t>(std::clamp<std::int64_t>(v, std::numeric_limits<std::int16_t>::min(),
                                                              std::numeric_limits<std::int16_t>::max()));
}

// A type without a name is shown by its number.
QString TypeName(MessageType type) {
    const char* name = MessageTypeName(type);
    return name != nullptr ? QString::fromLatin1(name) : QString::number(type);
}

} // namespace

Table::Table(TableHost& host, std::int16_t number, std::int16_t subtype, const TableSettings& settings,
             const TableLimits& limits)
    : m_host(host), m_number(number), m_subtype(subtype), m_settings(settings), m_limits(limits),
      m_firstMoveSeat(settings.firstMoveSeat), m_game(GetDimension(subtype), settings.draws) {}

// A seat kept for a dropped player still counts, so the last watcher's leaving does not close the
// table under him.
bool Table::Empty() const {
    return m_watchers.empty() && !m_seats[0].user && !m_seats[1].user;
}

// Nullopt means he may come in; otherwise the text says why not. Nothing is changed here: Admit
// does the seating.
std::optional<QString> Table::CanAdmit(std::uint32_t userId, bool player, std::int16_t seat) const {
    if (m_ended) {
        return QStringLiteral("the table is closing");
    }
    // Tested for watchers too, who name the seat they watch, and before the number is used as an
    // index.
    if (seat != 0 && seat != 1) {
        return QStringLiteral("seat %1 does not exist").arg(seat);
    }
    std::size_t people = m_watchers.size();
    for (const Seat& s : m_seats) {
        if (s.user && s.user->id == userId) {
            // His own seat (kept after a drop, or held by his older connection) is his to take again,
            // and nobody sits in two seats.
            return player && &s == &m_seats[static_cast<std::size_t>(seat)]
                       ? std::nullopt
                       : std::optional<QString>(QStringLiteral("he holds a seat at this table"));
        }
        people += s.user ? 1 : 0;
    }
    // A user who already holds a seat was dealt with in the loop, so whoever sits here is somebody
    // else.
    if (player && m_seats[static_cast<std::size_t>(seat)].user) {
        return QStringLiteral("seat %1 is taken").arg(seat);
    }
    // He is among the people already, so his new connection adds nobody: with a limit of 10 and 10
    // present, a watcher who logs in again is let in and a stranger is not.
    const bool watching = std::any_of(m_watchers.begin(), m_watchers.end(),
                                      [&](const Connection* c) { return c->user->id == userId; });
    if (people >= m_limits.maxPeople && !watching) {
        return QStringLiteral("the table is full");
    }
    return std::nullopt;
}

// ---- sending -------------------------------------------------------------------------------------

void Table::SendTo(Connection& connection, MessageType type, std::span<const std::uint8_t> body) {
    const auto bytes = m_host.Frame(type, body);
    connection.Send(bytes);
}

void Table::SendToAll(MessageType type, std::span<const std::uint8_t> body, const Connection* except) {
    // Framed once; everybody gets the same bytes.
    const auto bytes = m_host.Frame(type, body);
    for (Connection* c : Everybody()) {
        if (c != except) {
            c->Send(bytes);
        }
    }
    // Seats without a line are not in Everybody, so what they must not miss is put aside here.
    KeepForTheAway(type, body);
}

void Table::KeepForTheAway(MessageType type, std::span<const std::uint8_t> body) {
    // How the game ended (or the answer to his draw offer) is what a player whose line is down cannot
    // learn from the restore; he hears it when he is back.
    if (type != MSG_GAME_RESULT && type != MSG_GAME_SCORE && type != MSG_DRAW_REPLY) {
        return;
    }
    for (std::size_t seat = 0; seat < m_seats.size(); ++seat) {
        KeepFor(static_cast<std::int16_t>(seat), type, body);
    }
}

void Table::KeepFor(std::int16_t seat, MessageType type, std::span<const std::uint8_t> body) {
    // A game ends once, and while a player is away nobody answers more than the few requests he made
    // before his line went: a few are all there is.
    constexpr std::size_t kMostKept = 8;
    // SeatOfUser answers -1 for somebody without a seat; such a number is ignored.
    if (seat != 0 && seat != 1) {
        return;
    }
    const auto index = static_cast<std::size_t>(seat);
    auto& kept = m_missed[index];
    // Only a seat that has a user but no line keeps anything: a connected player was sent the
    // message, and an empty seat has nobody to hear it. From the ninth message on, new ones are
    // dropped.
    if (m_seats[index].user && m_seats[index].connection == nullptr && kept.size() < kMostKept) {
        kept.push_back(KeptMessage{type, std::vector<std::uint8_t>(body.begin(), body.end())});
    }
}

void Table::KeepAdjournedGame(std::span<const std::uint8_t> agreement) {
    // The restore of a table with no game shows nothing to save, and the moves made since his line went
    // are not on his board: he is given the whole game again before the agreement.
    for (std::size_t seat = 0; seat < m_seats.size(); ++seat) {
        if (m_seats[seat].user && m_seats[seat].connection == nullptr) {
            RestoreState head = RestoreHead();
            // The used times, the running turn and the move count go to zero, so the head
            // describes the game's start. SendAdjournedGame then plays the moves onto that board
            // one by one, and a head with the real count would claim moves that do not come with
            // it.
            head.seatValue = {};
            head.m_nRecoverUsedTime = 0;
            head.moveCount = 0;
            m_adjourned[seat] = AdjournedGame{head, m_game.Moves(),
                                              std::vector<std::uint8_t>(agreement.begin(), agreement.end())};
        }
    }
}

void Table::ForgetKeptAtTheStart() {
    // A "no" to a swap or a resume is about the table before the start; once a game runs it is stale, and
    // the answer to a resume would open the swap button in the middle of the game.
    for (auto& kept : m_missed) {
        // The other kinds stay, among them the result and score of an earlier game, which he has
        // still to hear.
        std::erase_if(kept, [](const KeptMessage& m) {
            return m.type == MSG_SWAP_REPLY || m.type == MSG_RESUME_REPLY;
        });
    }
    // An adjourned game is sent after the restore, so one left here would put its old board over
    // the running game.
    m_adjourned = {};
}

// For players only, since the seat is used as the index. Does nothing when no game was adjourned
// while he was away.
void Table::SendAdjournedGame(Connection& connection) {
    auto& kept = m_adjourned[static_cast<std::size_t>(connection.seat)];
    if (!kept) {
        return;
    }
    // The moves come as relayed moves after a restore of the game's start, not behind the 663: the table
    // replays a restore's moves after everything it has already received, the agreement among them, and
    // would save the game before they were on its board. Relayed moves it applies in their order.
    SendTo(connection, MSG_RESTORE_BEGIN, std::array<std::uint8_t, 40>{} /* not read */);
    const auto head = kept->head.Encode();
    SendTo(connection, MSG_RESTORE_TABLE, head);
    SendTo(connection, MSG_RESTORE_END, {});
    for (const MoveRecord& move : kept->moves) {
        SendTo(connection, MSG_MOVE, MoveWireRecord{move}.Encode());
    }
    SendTo(connection, MSG_ADJOURN_REPLY, kept->agreement);
    // Given once; if he drops again, it is not repeated.
    kept.reset();
}

// Players with a live line in seat order, then the watchers. The list is a copy, so EndTable can
// still walk it after it has cleared the seats and watchers.
std::vector<Connection*> Table::Everybody() const {
    std::vector<Connection*> out;
    out.reserve(m_watchers.size() + 2);
    for (const Seat& s : m_seats) {
        if (s.connection != nullptr) {
            out.push_back(s.connection);
        }
    }
    out.insert(out.end(), m_watchers.begin(), m_watchers.end());
    return out;
}

PersonWireRecord Table::PersonOf(const UserRecord& u, bool player, std::int16_t seat,
                                 std::int16_t watchno) const {
    PersonWireRecord p;
    p.id = u.id;
    p.username = u.username;
    p.nickname = u.nickname;
    p.sex = u.sex;
    p.headpicid = u.headpicid;
    p.ismember = u.ismember;
    p.level = u.level;
    p.priority = u.priority;
    p.forbidtype = u.forbidtype;
    p.wealth = u.wealth;
    p.money = u.money;
    p.groupid = u.groupid;
    // Nobody learns another person's address from the server.
    p.ip = 0;
    p.proxyip = 0;
    p.link_num = u.link_num;
    p.break_num = u.break_num;
    p.startgame_num = u.startgame_num;
    p.forceexit_num = u.forceexit_num;
    p.is_permit_watch = u.is_permit_watch;
    p.gamescore = u.gamescore;
    p.winnum = u.winnum;
    p.losenum = u.losenum;
    p.equalnum = u.equalnum;
    p.score_level = u.score_level;
    p.status = player ? kSeatedStatus : kWatcherStatus;
    p.deskno = m_number;
    p.seatno = seat;
    // A player has no watch number and is given -1, whatever the caller passed.
    p.watchno = player ? std::int16_t{-1} : watchno;
    return p;
}

// Takes the seats' users and not their connections, so a player whose line is down is still listed
// in his kept seat.
std::vector<std::uint8_t> Table::PersonList() const {
    std::vector<PersonWireRecord> persons;
    for (std::size_t seat = 0; seat < m_seats.size(); ++seat) {
        if (m_seats[seat].user) {
            persons.push_back(PersonOf(*m_seats[seat].user, true, static_cast<std::int16_t>(seat), -1));
        }
    }
    for (const Connection* w : m_watchers) {
        persons.push_back(PersonOf(*w->user, false, w->seat, w->watchno));
    }
    return EncodePersonList(persons);
}

std::vector<std::uint8_t> Table::AvatarList() const {
    std::vector<std::uint8_t> body;
    for (const Connection* c : Everybody()) {
        // The body's length gives the number of entries so far. From 64 on the others are passed
        // over, and no more avatars are looked up in the store.
        if (c->user == std::nullopt || body.size() / AvatarEntry::kSize >= 64) {
            continue;
        }
        if (const auto avatar = m_host.Store().FindAvatar(c->user->id)) {
            AvatarEntry entry;
            entry.personId = c->user->id;
            entry.fileName = avatar->file;
            entry.kind = avatar->kind;
            const auto bytes = entry.Encode();
            body.insert(body.end(), bytes.begin(), bytes.end());
        }
    }
    return body;
}

void Table::Log(const QString& line) const {
    m_host.Log().Write(QStringLiteral("table %1: %2").arg(m_number).arg(line));
}

void Table::Refuse(const Connection& from, MessageType type, const char* why) const {
    Log(QStringLiteral("refused %1 from user %2: %3")
            .arg(TypeName(type))
            .arg(from.user->id)
            .arg(QLatin1String(why)));
}

// ---- arriving and leaving ------------------------------------------------------------------------

void Table::Admit(Connection& connection) {
    // The login must have filled in user, player and seat, and CanAdmit must have agreed: they are
    // used below without a check.
    const UserRecord& user = *connection.user;
    bool restore = false;
    if (connection.player) {
        Seat& seat = m_seats[static_cast<std::size_t>(connection.seat)];
        restore = seat.user.has_value(); // his seat was kept for him
        if (!restore) {
            // What was kept for an earlier holder of the seat is not for this newcomer.
            m_missed[static_cast<std::size_t>(connection.seat)].clear();
            m_adjourned[static_cast<std::size_t>(connection.seat)].reset();
        }
        seat.user = user;
        seat.connection = &connection;
        seat.droppedAt.reset();
    } else {
        m_watchers.push_back(&connection);
        // A watcher has something to restore only while a game runs; a player gets a restore in
        // any phase when his seat was kept.
        restore = m_phase == Phase::kPlaying;
    }
    connection.table = this;

    // The last field is the seat plus one: 1 for seat 0, 2 for seat 1, and 0 for a watcher.
    const PersonEntered arrived{user.id, 0,
                                static_cast<std::int16_t>(connection.player ? connection.seat + 1 : 0)};
    Send<MSG_PERSON_ENTERED>(arrived);
    SendTo(connection, MSG_PERSON_LIST, PersonList());
    // The others hold the record of a player back in his kept seat; a second one would only have their
    // tables say again that he came in.
    if (!(connection.player && restore)) {
        const auto record = PersonOf(user, connection.player, connection.seat, connection.watchno).Encode();
        SendToAll(MSG_PERSON_INFO, record, &connection);
    }
    m_host.SendHandshake(connection);
    // Everybody learns a newcomer's avatar; the newcomer learns everybody's.
    if (const std::vector<std::uint8_t> avatars = AvatarList(); !avatars.empty()) {
        // Only a newcomer with an avatar of his own gives the others something new, so otherwise
        // the list goes to him alone.
        if (m_host.Store().FindAvatar(user.id)) {
            SendToAll(MSG_AVATAR_LIST, avatars);
        } else {
            SendTo(connection, MSG_AVATAR_LIST, avatars);
        }
    }
    Log(connection.player ? QStringLiteral("user %1 sits in seat %2%3")
                                .arg(user.id)
                                .arg(connection.seat)
                                .arg(restore ? QStringLiteral(" again") : QString())
                          : QStringLiteral("user %1 watches seat %2").arg(user.id).arg(connection.seat));
    if (restore) {
        SendRestore(connection);
    }
    // Comes last, so a player back at an idle table has his restore before the reset of a new
    // round. It does nothing unless both players are connected.
    StartNewGameIfReady();
}

// Makes room for a newer login of the same user. His seat is left as after a drop, so CanAdmit
// lets him take it again and Admit restores it; unlike ConnectionLost, this tells the others
// nothing.
void Table::Replace(Connection& older) {
    if (!older.player) {
        RemoveWatcher(older, false);
        return;
    }
    Seat& seat = m_seats[static_cast<std::size_t>(older.seat)];
    if (seat.connection == &older) {
        seat.connection = nullptr;
        // If the newer connection never arrives, the grace runs from here and Tick ends the table.
        seat.droppedAt = m_host.Clock().NowMs();
    }
    older.table = nullptr;
    Log(QStringLiteral("user %1 logged in again; the older connection goes").arg(older.user->id));
}

void Table::ConnectionLost(Connection& connection) {
    if (!connection.player) {
        RemoveWatcher(connection, true);
        return;
    }
    Seat& seat = m_seats[static_cast<std::size_t>(connection.seat)];
    connection.table = nullptr;
    // The seat may be held by a newer connection already; the end of an old one must not mark it
    // as dropped.
    if (seat.connection != &connection) {
        return;
    }
    // From here Everybody passes over the dead line, and KeepFor begins to put messages aside for
    // him.
    seat.connection = nullptr;
    seat.droppedAt = m_host.Clock().NowMs();
    Send<MSG_PERSON_DISCONNECTED>(PersonDisconnected{connection.user->id, 0, 0});
    Log(QStringLiteral("user %1 dropped; seat %2 kept for %3 s")
            .arg(connection.user->id)
            .arg(connection.seat)
            .arg(m_limits.graceMs / 1000));
}

void Table::RemoveWatcher(Connection& connection, bool tellOthers) {
    const auto it = std::find(m_watchers.begin(), m_watchers.end(), &connection);
    // A connection no longer on the list was removed before, so the others are not told twice.
    if (it == m_watchers.end()) {
        return;
    }
    m_watchers.erase(it);
    connection.table = nullptr;
    if (tellOthers) {
        Send<MSG_LEAVE>(LeaveRecord{connection.user->id, connection.seat, connection.watchno, 0});
    }
    Log(QStringLiteral("watcher %1 left").arg(connection.user->id));
    if (Empty()) {
        m_ended = true;
        // The last step, here and in EndTable: the host lets go of the table, so nothing may use
        // it afterwards.
        m_host.RemoveTable(*this);
    }
}

// Closes the table for all and sends away everybody on it. `quitter` is the connection that asked
// for it and is not told again; it is null when the reason is a player who stayed away.
void Table::EndTable(std::uint32_t userId, std::int16_t reason, Connection* quitter) {
    if (m_ended) {
        return;
    }
    // Set before anything else, so that a call coming back while the people are being disconnected
    // returns at once.
    m_ended = true;
    // Taken before the seats and watchers are cleared, since the loops below still need the
    // connections.
    const auto people = Everybody();
    const auto bytes = m_host.Frame(MSG_QUIT, EncodeBody<MSG_QUIT>(QuitRecord{userId, 0, reason}));
    for (Connection* c : people) {
        if (c != quitter) {
            c->Send(bytes);
        }
    }
    // A player whose line is down cannot be sent the end, so the host keeps the framed message
    // under his id. This must come before the seats are cleared.
    for (const Seat& seat : m_seats) {
        if (seat.user && seat.connection == nullptr) {
            m_host.KeepTableEnd(seat.user->id, m_number, bytes);
        }
    }
    // Tick scores a leaver first, which sets the phase to idle; a game still in play here ends
    // without a result.
    if (m_phase == Phase::kPlaying) {
        Log(QStringLiteral("game abandoned after %1 moves").arg(m_game.MoveCount()));
    }
    Log(QStringLiteral("ended (user %1, reason %2)").arg(userId).arg(reason));
    m_seats = {};
    m_watchers.clear();
    m_missed = {};
    m_adjourned = {};
    for (Connection* c : people) {
        // Cut loose before the disconnect, so the connection no longer points to a table that is
        // about to go.
        c->table = nullptr;
        m_host.Disconnect(*c, true,
                          c == quitter ? QStringLiteral("he quit") : QStringLiteral("the table ended"));
    }
    m_host.RemoveTable(*this);
}

void Table::Tick(std::int64_t now) {
    for (std::size_t index = 0; index < m_seats.size(); ++index) {
        const Seat& seat = m_seats[index];
        // With a grace of 60000 ms, a player dropped at 100000 loses his seat on the first tick at
        // or after 160000. If both are overdue on the same tick, seat 0 is taken first.
        if (seat.user && seat.connection == nullptr && seat.droppedAt &&
            now - *seat.droppedAt >= m_limits.graceMs) {
            const std::uint32_t userId = seat.user->id;
            Log(QStringLiteral("user %1 did not come back").arg(userId));
            // Scored before EndTable, because FinishGame reads both users from the seats and
            // EndTable empties them.
            if (m_phase == Phase::kPlaying) {
                ScoreLeaver(static_cast<std::int16_t>(index));
            }
            EndTable(userId, kEndDropped, nullptr);
            // The seats are cleared and the host has been told to remove the table, so neither the
            // loop nor the clock check may go on.
            return;
        }
    }
    EndOnTime(now);
}

bool Table::EndOnTime(std::int64_t now) {
    // Both seated is enough, not both connected: the clock also runs against a player whose line
    // is down.
    if (m_ended || m_phase != Phase::kPlaying || !BothSeated()) {
        return false;
    }
    const int side = m_game.SideToMove();
    // The client declares its time-out in the second after the limit; the server waits the grace more.
    if (now - m_turnStartMs < TurnLimitMs() + 1000 + m_limits.clockGraceMs) {
        return false;
    }
    const std::int16_t loser = SeatOfSide(side);
    const auto winner = static_cast<std::int16_t>(1 - loser);
    Log(QStringLiteral("user %1 ran out of time by the server's clock")
            .arg(m_seats[static_cast<std::size_t>(loser)].user->id));
    // The result goes out before FinishGame, which sends the score.
    Send<MSG_GAME_RESULT>(ResultRecord{loser, kResultKindWin, winner, reason::kTimeout});
    FinishGame(Outcome{false, winner, reason::kTimeout});
    return true;
}

// The time left for this turn: the allowance of one move or what remains of the total, whichever
// is less. With 60 s a move, 600 s in all and 570 s used, it is 30000 ms; with a clock grace of
// 2000 ms, EndOnTime then acts at 33000. It is negative once more than the total is used.
std::int64_t Table::TurnLimitMs() const {
    const std::int64_t used = m_game.UsedSeconds(m_game.SideToMove(), m_settings.MoveAllowance);
    return std::min<std::int64_t>(m_settings.MoveTime, m_settings.TotalTime - used) * 1000;
}

MoveRecord Table::Charged(const Connection& from, const MoveRecord& move, std::int64_t now) const {
    // Never below zero, even if `now` lies before the start of the turn.
    const std::int64_t measuredMs = std::max<std::int64_t>(now - m_turnStartMs, 0);
    MoveRecord charged = move;
    // The player's own figure stands unless the server measured clearly more. A claim of 5 s with
    // a grace of 2000 ms is accepted up to 8000 ms; at 9400 ms he is charged 9 s. A claim higher
    // than the measured time is left as it is.
    if (measuredMs > (static_cast<std::int64_t>(move.clock) + 1) * 1000 + m_limits.clockGraceMs) {
        charged.clock = ClampToInt16(measuredMs / 1000);
        Log(QStringLiteral("a move of user %1 claims %2 s; charged %3 s")
                .arg(from.user->id)
                .arg(move.clock)
                .arg(charged.clock));
    }
    return charged;
}

// ---- the game ------------------------------------------------------------------------------------

bool Table::BothSeated() const {
    return m_seats[0].user && m_seats[1].user;
}

// Stricter than BothSeated: a seat kept for a dropped player does not count. A new round needs
// both lines, while a running game goes on without them.
bool Table::BothConnected() const {
    return m_seats[0].connection != nullptr && m_seats[1].connection != nullptr;
}

// -1 for a watcher or anybody else without a seat.
std::int16_t Table::SeatOfUser(std::uint32_t userId) const {
    for (std::size_t seat = 0; seat < m_seats.size(); ++seat) {
        if (m_seats[seat].user && m_seats[seat].user->id == userId) {
            return static_cast<std::int16_t>(seat);
        }
    }
    return -1;
}

// Called when a round is set up, when play begins and when a game ends, so an old request is not
// answered, or asked again by AskAgain, in a later phase.
void Table::ClearNegotiations() {
    m_swap.reset();
    m_takeBack.reset();
    m_drawOffer.reset();
    m_adjourn.reset();
    m_resume.reset();
    m_exit.reset();
}

void Table::StartNewGameIfReady() {
    // Called after every arrival and may be called at the end of a game. Only the idle phase
    // passes, so a watcher who comes during a reset does not cause a second one.
    if (m_ended || m_phase != Phase::kIdle || !BothConnected()) {
        return;
    }
    // Both players must answer the reset and press start anew; answers from the last round do not
    // count.
    m_present = {};
    m_started = {};
    m_firstMoveSeat = m_settings.firstMoveSeat;
    ClearNegotiations();
    m_phase = Phase::kReset;
    Send<MSG_TABLE_RESET>(TableReset{});
}

void Table::BeginGame() {
    for (Connection* c : Everybody()) {
        c->magicThisGame = 0;
    }
    m_game.Start();
    m_takeBacks = {};
    m_phase = Phase::kPlaying;
    // The first turn is timed from here; EndOnTime, Charged and RestoreHead all measure against
    // this moment.
    m_turnStartMs = m_host.Clock().NowMs();
    ClearNegotiations();
    ForgetKeptAtTheStart();
    Send<MSG_GAME_BEGIN>(GameBegin{m_firstMoveSeat, 0});
    Log(QStringLiteral("game started: user %1 in seat 0, user %2 in seat 1, seat %3 moves first")
            .arg(m_seats[0].user->id)
            .arg(m_seats[1].user->id)
            .arg(m_firstMoveSeat));
}

// Brings one connection up to date. The state of the table comes first, between the begin and end
// messages; then a player gets what he missed, an adjourned game and the questions still waiting
// for him; last come the answers to the reset or the start.
void Table::SendRestore(Connection& connection) {
    SendTo(connection, MSG_RESTORE_BEGIN, std::array<std::uint8_t, 40>{} /* not read */);
    if (m_phase == Phase::kPlaying) {
        // The head and the move list behind it are both taken from m_game in one go, so the head's
        // count fits the moves.
        const auto head = RestoreHead().Encode();
        std::vector<std::uint8_t> body(head.begin(), head.end());
        const auto moves = EncodeMoveList(m_game.Moves());
        body.insert(body.end(), moves.begin(), moves.end());
        SendTo(connection, MSG_RESTORE_TABLE, body);
    } else {
        const RestoreSettings settings{0,
                                       m_firstMoveSeat,
                                       m_settings.TotalTime,
                                       m_settings.MoveTime,
                                       m_settings.MoveAllowance,
                                       m_settings.TakeBackLimit,
                                       m_settings.secondLimit,
                                       0,
                                       0};
        SendTo(connection, MSG_RESTORE_IDLE, EncodeBody<MSG_RESTORE_IDLE>(settings));
    }
    SendTo(connection, MSG_RESTORE_END, {});
    if (connection.player) {
        auto& kept = m_missed[static_cast<std::size_t>(connection.seat)];
        for (const KeptMessage& message : kept) {
            SendTo(connection, message.type, message.body);
        }
        // Cleared once sent, so a second drop does not bring the same results again.
        kept.clear();
        SendAdjournedGame(connection);
        AskAgain(connection);
    }
    // The restore forgets who already answered the reset or pressed "开始"; the table says it again, as
    // it was said before the line went.
    for (std::int16_t seat = 0; seat < 2; ++seat) {
        const auto index = static_cast<std::size_t>(seat);
        if (m_phase == Phase::kReset && m_present[index]) {
            SendTo(connection, MSG_RESET_ACK, EncodeBody<MSG_RESET_ACK>(ResetAck{seat, 1}));
        } else if (m_phase == Phase::kReady && m_started[index]) {
            SendTo(connection, MSG_START, EncodeBody<MSG_START>(StartRequest{seat, 1}));
        }
    }
}

RestoreState Table::RestoreHead() const {
    RestoreState state;
    state.firstMoveSeat = m_firstMoveSeat;
    state.TotalTime = m_settings.TotalTime;
    state.MoveTime = m_settings.MoveTime;
    state.MoveAllowance = m_settings.MoveAllowance;
    state.TakeBackLimit = m_settings.TakeBackLimit;
    state.secondLimit = m_settings.secondLimit;
    for (std::int16_t seat = 0; seat < 2; ++seat) {
        // The used time is counted by side but sent by seat, so each seat is first turned into the
        // side it plays.
        state.seatValue[static_cast<std::size_t>(seat)] =
            ClampToInt16(m_game.UsedSeconds(SideOfSeat(seat), m_settings.MoveAllowance));
    }
    // Whole seconds of the turn under way, apart from the used times above: 12700 ms gives 12.
    state.m_nRecoverUsedTime = ClampToInt16((m_host.Clock().NowMs() - m_turnStartMs) / 1000);
    state.moveCount = ClampToInt16(m_game.MoveCount());
    return state;
}

void Table::AskAgain(Connection& connection) {
    // A request waiting for his answer is asked again: the dialog that asked it went with his line (its
    // countdown ran out while he was away, and an answer it sent never came). Each request lives in its
    // own phase only (a swap or a resume before the start, the others during the game): a new phase
    // forgets them.
    const auto other = static_cast<std::int16_t>(1 - connection.seat);
    // Only what the other seat asked is repeated; his own requests wait for the other's answer.
    if (m_swap && m_swap->requester == other) {
        SendTo(connection, MSG_SWAP_REQUEST, EncodeBody<MSG_SWAP_REQUEST>(*m_swap));
    }
    if (m_takeBack && m_takeBack->requester == other) {
        SendTo(connection, MSG_TAKEBACK_REQUEST, EncodeBody<MSG_TAKEBACK_REQUEST>(*m_takeBack));
    }
    if (m_drawOffer && m_drawOffer->offerer == other) {
        SendTo(connection, MSG_DRAW_OFFER, EncodeBody<MSG_DRAW_OFFER>(*m_drawOffer));
    }
    if (m_adjourn && m_adjourn->requester == other) {
        SendTo(connection, MSG_ADJOURN_REQUEST, EncodeBody<MSG_ADJOURN_REQUEST>(*m_adjourn));
    }
    if (m_exit && m_exit->seat == other) {
        SendTo(connection, MSG_EXIT_REQUEST, EncodeBody<MSG_EXIT_REQUEST>(*m_exit));
    }
    if (m_resume && m_resume->header.requesterSeat == other) {
        if (const auto body = m_resume->Encode()) { // it was decoded from a message of this size
            SendTo(connection, MSG_RESUME_REQUEST, *body);
        }
    }
}

// Decides what a player's claim about the end is worth, without changing anything. Nullopt means
// that the claim does not stand. The rules and the server's clock decide, not the word of the
// player.
std::optional<Table::Outcome> Table::JudgeClaim(std::int16_t senderSeat, const ResultRecord& claim,
                                                std::int64_t now) const {
    const std::int16_t kind = claim.kind;
    const std::int16_t seat = claim.seat;
    const std::int16_t reasonCode = claim.reason;
    if (kind == kResultKindWin && (seat == 0 || seat == 1)) {
        // The claim's seat is the winner's, so another seat than the sender's means that he gives
        // the game to his opponent.
        if (seat != senderSeat) {
            // A player may always give the game up, and it is stored as what it is: a resignation, or
            // a loss on time when his own table declares it and the server's clock says so too. The
            // code his message carries decides nothing else.
            const bool timeUp = reasonCode == reason::kTimeout && m_phase == Phase::kPlaying &&
                                SideOfSeat(senderSeat) == m_game.SideToMove() &&
                                now - m_turnStartMs >= TurnLimitMs() - m_limits.clockGraceMs;
            // With 30 s left for the turn and a clock grace of 2000 ms, a loss on time is believed
            // from 28000 ms on; before that, or when he is not to move, it is a resignation. The
            // grace is taken off here, in favour of his own declaration, while EndOnTime adds it.
            return Outcome{false, seat, timeUp ? reason::kTimeout : reason::kResigned};
        }
        // His own win stands only when the other side, to move, has no legal move left.
        if (reasonCode == reason::kNoLegalMove && m_game.MoveCount() > 0 && m_game.SideToMoveBlocked() &&
            SideOfSeat(seat) != m_game.SideToMove()) {
            return Outcome{false, seat, reasonCode};
        }
        return std::nullopt;
    }
    if (kind == kResultKindDraw && reasonCode == reason::kRepetition && m_game.IsThirdRepetition()) {
        // The seat fills the winner's place only; FinishGame looks at the draw flag first.
        return Outcome{true, senderSeat, reasonCode};
    }
    return std::nullopt;
}

// The opponent wins, and it is stored as a resignation. No new game is offered, since the leaver
// may still be connected and the reset would go out to a table about to close.
void Table::ScoreLeaver(std::int16_t seat) {
    Log(QStringLiteral("user %1 left the game running: he loses it")
            .arg(m_seats[static_cast<std::size_t>(seat)].user->id));
    FinishGame(Outcome{false, static_cast<std::int16_t>(1 - seat), reason::kResigned}, false);
}

// Both seats must have a user, and they are read without a check. The result is stored first,
// because the score sent to the table carries the new totals.
void Table::FinishGame(const Outcome& outcome, bool offerNext) {
    FinishedGame game;
    game.table = m_number;
    game.reason = outcome.reason;
    game.moveCount = m_game.MoveCount();
    for (std::size_t seat = 0; seat < 2; ++seat) {
        game.userId[seat] = m_seats[seat].user->id;
        if (outcome.draw) {
            game.points[seat] = 0;
            game.count[seat] = FinishedGame::Count::kDraw;
        } else {
            // The winner gets 1 point and the loser -1, so the two always add up to zero.
            const bool won = static_cast<std::int16_t>(seat) == outcome.winnerSeat;
            game.points[seat] = won ? 1 : -1;
            game.count[seat] = won ? FinishedGame::Count::kWin : FinishedGame::Count::kLoss;
        }
    }
    const auto totals = m_host.StoreResult(game);
    ScoreBlock block;
    for (std::size_t seat = 0; seat < 2; ++seat) {
        // The seat's own copy is brought up to date, so that PersonOf shows later arrivals the new
        // score.
        UserRecord& user = *m_seats[seat].user;
        if (totals) {
            user.gamescore = (*totals)[seat].gamescore;
            user.winnum = (*totals)[seat].winnum;
            user.losenum = (*totals)[seat].losenum;
            user.equalnum = (*totals)[seat].equalnum;
        } else {
            // Kept to be stored: the totals it will have once it is.
            user.gamescore += game.points[seat];
            user.winnum += game.count[seat] == FinishedGame::Count::kWin ? 1 : 0;
            user.losenum += game.count[seat] == FinishedGame::Count::kLoss ? 1 : 0;
            user.equalnum += game.count[seat] == FinishedGame::Count::kDraw ? 1 : 0;
        }
        block.result[seat] = game.points[seat];
        block.gamescore[seat] = user.gamescore;
        block.winnum[seat] = user.winnum;
        block.losenum[seat] = user.losenum;
        block.equalnum[seat] = user.equalnum;
    }
    Send<MSG_GAME_SCORE>(block);
    Log(outcome.draw ? QStringLiteral("game over after %1 moves: draw (reason %2)")
                           .arg(game.moveCount)
                           .arg(outcome.reason)
                     : QStringLiteral("game over after %1 moves: seat %2 wins (reason %3)")
                           .arg(game.moveCount)
                           .arg(outcome.winnerSeat)
                           .arg(outcome.reason));
    m_host.GameFinished();
    // Must come before StartNewGameIfReady, which does nothing in any other phase.
    m_phase = Phase::kIdle;
    ClearNegotiations();
    if (offerNext) {
        StartNewGameIfReady();
    }
}

} // namespace tavlero::server
