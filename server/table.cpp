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

constexpr std::int16_t kStatusPlayer = 4;
constexpr std::int16_t kStatusWatcher = 5;
// Reasons of the 3026 the server sends.
constexpr std::int16_t kEndAgreedExit = 0;
constexpr std::int16_t kEndForcedExit = 1;
constexpr std::int16_t kEndDropped = 2;
// 3041's reasons for a sender who is too quick, and for one who has sent his share of this game.
constexpr std::int32_t kMagicTooFrequent = 3;
constexpr std::int32_t kMagicGameLimit = 4;

std::int16_t ClampToInt16(std::int64_t v) {
    return static_cast<std::int16_t>(std::clamp<std::int64_t>(v, std::numeric_limits<std::int16_t>::min(),
                                                              std::numeric_limits<std::int16_t>::max()));
}

QString TypeName(MessageType type) {
    const char* name = MessageTypeName(type);
    return name != nullptr ? QString::fromLatin1(name) : QString::number(type);
}

} // namespace

Table::Table(TableHost& host, std::int16_t number, std::int16_t subtype, const TableSettings& settings,
             const TableLimits& limits)
    : m_host(host), m_number(number), m_subtype(subtype), m_settings(settings), m_limits(limits),
      m_firstMoveSeat(settings.firstMoveSeat), m_game(GetDimension(subtype), settings.draws) {}

bool Table::Empty() const {
    return m_watchers.empty() && !m_seats[0].user && !m_seats[1].user;
}

std::optional<QString> Table::CanAdmit(std::uint32_t userId, bool player, std::int16_t seat) const {
    if (m_ended) {
        return QStringLiteral("the table is closing");
    }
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
    if (player && m_seats[static_cast<std::size_t>(seat)].user) {
        return QStringLiteral("seat %1 is taken").arg(seat);
    }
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
    const auto bytes = m_host.Frame(type, body);
    for (Connection* c : Everybody()) {
        if (c != except) {
            c->Send(bytes);
        }
    }
}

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
    p.status = player ? kStatusPlayer : kStatusWatcher;
    p.deskno = m_number;
    p.seatno = seat;
    p.watchno = player ? std::int16_t{-1} : watchno;
    return p;
}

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
    const UserRecord& user = *connection.user;
    bool restore = false;
    if (connection.player) {
        Seat& seat = m_seats[static_cast<std::size_t>(connection.seat)];
        restore = seat.user.has_value(); // his seat was kept for him
        seat.user = user;
        seat.connection = &connection;
        seat.droppedAt.reset();
    } else {
        m_watchers.push_back(&connection);
        restore = m_phase == Phase::kPlaying;
    }
    connection.table = this;

    const PersonEvent arrived{user.id, 0,
                              static_cast<std::int16_t>(connection.player ? connection.seat + 1 : 0)};
    SendRecordToAll(MSG_PERSON_ENTERED, arrived);
    SendTo(connection, MSG_PERSON_LIST, PersonList());
    const auto record = PersonOf(user, connection.player, connection.seat, connection.watchno).Encode();
    SendToAll(MSG_PERSON_INFO, record, &connection);
    m_host.SendHandshake(connection);
    // Everybody learns a newcomer's avatar; the newcomer learns everybody's.
    if (const std::vector<std::uint8_t> avatars = AvatarList(); !avatars.empty()) {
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
    StartNewGameIfReady();
}

void Table::Replace(Connection& older) {
    if (!older.player) {
        RemoveWatcher(older, false);
        return;
    }
    Seat& seat = m_seats[static_cast<std::size_t>(older.seat)];
    if (seat.connection == &older) {
        seat.connection = nullptr;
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
    if (seat.connection != &connection) {
        return;
    }
    seat.connection = nullptr;
    seat.droppedAt = m_host.Clock().NowMs();
    SendRecordToAll(MSG_PERSON_DISCONNECTED, PersonEvent{connection.user->id, 0, 0});
    Log(QStringLiteral("user %1 dropped; seat %2 kept for %3 s")
            .arg(connection.user->id)
            .arg(connection.seat)
            .arg(m_limits.graceMs / 1000));
}

void Table::RemoveWatcher(Connection& connection, bool tellOthers) {
    const auto it = std::find(m_watchers.begin(), m_watchers.end(), &connection);
    if (it == m_watchers.end()) {
        return;
    }
    m_watchers.erase(it);
    connection.table = nullptr;
    if (tellOthers) {
        SendRecordToAll(MSG_LEAVE, LeaveRecord{connection.user->id, connection.seat, connection.watchno, 0});
    }
    Log(QStringLiteral("watcher %1 left").arg(connection.user->id));
    if (Empty()) {
        m_ended = true;
        m_host.RemoveTable(*this);
    }
}

void Table::EndTable(std::uint32_t userId, std::int16_t reason, Connection* quitter) {
    if (m_ended) {
        return;
    }
    m_ended = true;
    const auto people = Everybody();
    const auto bytes = m_host.Frame(MSG_QUIT, PersonEvent{userId, 0, reason}.Encode());
    for (Connection* c : people) {
        if (c != quitter) {
            c->Send(bytes);
        }
    }
    if (m_phase == Phase::kPlaying) {
        Log(QStringLiteral("game abandoned after %1 moves").arg(m_game.MoveCount()));
    }
    Log(QStringLiteral("ended (user %1, reason %2)").arg(userId).arg(reason));
    m_seats = {};
    m_watchers.clear();
    for (Connection* c : people) {
        c->table = nullptr;
        m_host.Disconnect(*c, true);
    }
    m_host.RemoveTable(*this);
}

void Table::Tick(std::int64_t now) {
    for (const Seat& seat : m_seats) {
        if (seat.user && seat.connection == nullptr && seat.droppedAt &&
            now - *seat.droppedAt >= m_limits.graceMs) {
            Log(QStringLiteral("user %1 did not come back").arg(seat.user->id));
            EndTable(seat.user->id, kEndDropped, nullptr);
            return;
        }
    }
}

// ---- the game ------------------------------------------------------------------------------------

bool Table::BothSeated() const {
    return m_seats[0].user && m_seats[1].user;
}

bool Table::BothConnected() const {
    return m_seats[0].connection != nullptr && m_seats[1].connection != nullptr;
}

std::int16_t Table::SeatOfUser(std::uint32_t userId) const {
    for (std::size_t seat = 0; seat < m_seats.size(); ++seat) {
        if (m_seats[seat].user && m_seats[seat].user->id == userId) {
            return static_cast<std::int16_t>(seat);
        }
    }
    return -1;
}

void Table::ClearNegotiations() {
    m_swapFrom.reset();
    m_takeBack.reset();
    m_drawFrom.reset();
    m_adjourn.reset();
    m_resume.reset();
    m_exitFrom.reset();
}

void Table::StartNewGameIfReady() {
    if (m_ended || m_phase != Phase::kIdle || !BothConnected()) {
        return;
    }
    m_present = {};
    m_started = {};
    m_firstMoveSeat = m_settings.firstMoveSeat;
    ClearNegotiations();
    m_phase = Phase::kReset;
    SendRecordToAll(MSG_TABLE_RESET, ThreeValues{});
}

void Table::BeginGame() {
    for (Connection* c : Everybody()) {
        c->magicThisGame = 0;
    }
    m_game.Start();
    m_phase = Phase::kPlaying;
    m_turnStartMs = m_host.Clock().NowMs();
    ClearNegotiations();
    SendRecordToAll(MSG_GAME_BEGIN, SeatPair{m_firstMoveSeat, 0});
    Log(QStringLiteral("game started: user %1 in seat 0, user %2 in seat 1, seat %3 moves first")
            .arg(m_seats[0].user->id)
            .arg(m_seats[1].user->id)
            .arg(m_firstMoveSeat));
}

void Table::SendRestore(Connection& connection) {
    SendTo(connection, MSG_RESTORE_BEGIN, std::array<std::uint8_t, kRestoreBeginBodySize>{});
    if (m_phase == Phase::kPlaying) {
        RestoreState state;
        state.firstMoveSeat = m_firstMoveSeat;
        state.TotalTime = m_settings.TotalTime;
        state.MoveTime = m_settings.MoveTime;
        state.MoveAllowance = m_settings.MoveAllowance;
        state.TakeBackLimit = m_settings.TakeBackLimit;
        state.secondLimit = m_settings.secondLimit;
        for (std::int16_t seat = 0; seat < 2; ++seat) {
            state.seatValue[static_cast<std::size_t>(seat)] =
                ClampToInt16(m_game.UsedSeconds(SideOfSeat(seat), m_settings.MoveAllowance));
        }
        state.m_nRecoverUsedTime = ClampToInt16((m_host.Clock().NowMs() - m_turnStartMs) / 1000);
        state.moveCount = ClampToInt16(m_game.MoveCount());
        const auto head = state.Encode();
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
        SendTo(connection, MSG_RESTORE_IDLE, settings.Encode());
    }
    SendTo(connection, MSG_RESTORE_END, {});
}

void Table::HandleMove(Connection& from, const ClientMessage& message) {
    const auto record = MoveWireRecord::Decode(message.payload);
    if (!record) {
        Refuse(from, MSG_MOVE, "not a move record");
        return;
    }
    if (m_phase != Phase::kPlaying) {
        Refuse(from, MSG_MOVE, "no game is running");
        return;
    }
    const std::int16_t side = SideOfSeat(from.seat);
    if (side != m_game.SideToMove()) {
        Refuse(from, MSG_MOVE, "not his turn");
        return;
    }
    if (record->move.side != side) {
        Refuse(from, MSG_MOVE, "a move of the other side");
        return;
    }
    if (!m_game.Apply(record->move)) {
        Refuse(from, MSG_MOVE, "illegal move");
        return;
    }
    SendToAll(MSG_MOVE, message.payload);
    m_host.MoveRelayed();
    m_turnStartMs = m_host.Clock().NowMs();
    if (const auto draw = m_game.ServerDraw()) {
        SendRecordToAll(MSG_GAME_RESULT, FourValues{from.seat, kResultKindDraw, from.seat, *draw});
        FinishGame(Outcome{true, from.seat, *draw});
    }
}

std::optional<Table::Outcome> Table::JudgeClaim(std::int16_t senderSeat, const FourValues& claim) const {
    const std::int16_t kind = claim.value1;
    const std::int16_t seat = claim.value2;
    const std::int16_t reasonCode = claim.value3;
    if (kind == kResultKindWin && (seat == 0 || seat == 1)) {
        if (seat != senderSeat) {
            return Outcome{false, seat, reasonCode}; // a player may always give the game up
        }
        // His own win stands only when the other side, to move, has no legal move left.
        if (reasonCode == reason::kNoLegalMove && m_game.MoveCount() > 0 && m_game.SideToMoveBlocked() &&
            SideOfSeat(seat) != m_game.SideToMove()) {
            return Outcome{false, seat, reasonCode};
        }
        return std::nullopt;
    }
    if (kind == kResultKindDraw && reasonCode == reason::kRepetition && m_game.IsThirdRepetition()) {
        return Outcome{true, senderSeat, reasonCode};
    }
    return std::nullopt;
}

void Table::HandleResult(Connection& from, const ClientMessage& message) {
    const auto claim = FourValues::Decode(message.payload);
    if (!claim) {
        Refuse(from, MSG_GAME_RESULT, "not a result record");
        return;
    }
    if (m_phase != Phase::kPlaying) {
        return; // both clients report a stuck side: the first report has ended the game already
    }
    const auto outcome = JudgeClaim(from.seat, *claim);
    if (!outcome) {
        Refuse(from, MSG_GAME_RESULT, "the position does not bear the claim out");
        return;
    }
    SendToAll(MSG_GAME_RESULT, message.payload);
    FinishGame(*outcome);
}

void Table::FinishGame(const Outcome& outcome) {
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
            const bool won = static_cast<std::int16_t>(seat) == outcome.winnerSeat;
            game.points[seat] = won ? 1 : -1;
            game.count[seat] = won ? FinishedGame::Count::kWin : FinishedGame::Count::kLoss;
        }
    }
    std::string error;
    const auto totals = m_host.Store().RecordGame(game, &error);
    ScoreBlock block;
    for (std::size_t seat = 0; seat < 2; ++seat) {
        UserRecord& user = *m_seats[seat].user;
        if (totals) {
            user.gamescore = (*totals)[seat].gamescore;
            user.winnum = (*totals)[seat].winnum;
            user.losenum = (*totals)[seat].losenum;
            user.equalnum = (*totals)[seat].equalnum;
        }
        // Without the write the totals shown are the ones still stored.
        block.result[seat] = game.points[seat];
        block.gamescore[seat] = user.gamescore;
        block.winnum[seat] = user.winnum;
        block.losenum[seat] = user.losenum;
        block.equalnum[seat] = user.equalnum;
    }
    if (!totals) {
        Log(QStringLiteral("could not store the result: %1").arg(QString::fromStdString(error)));
    }
    SendRecordToAll(MSG_GAME_SCORE, block);
    Log(outcome.draw ? QStringLiteral("game over after %1 moves: draw (reason %2)")
                           .arg(game.moveCount)
                           .arg(outcome.reason)
                     : QStringLiteral("game over after %1 moves: seat %2 wins (reason %3)")
                           .arg(game.moveCount)
                           .arg(outcome.winnerSeat)
                           .arg(outcome.reason));
    m_host.GameFinished();
    m_phase = Phase::kIdle;
    ClearNegotiations();
    StartNewGameIfReady();
}

// ---- messages ------------------------------------------------------------------------------------

std::optional<ThreeValues> Table::RelayGameRequest(const Connection& from, MessageType type,
                                                   std::span<const std::uint8_t> payload) {
    const auto r = ThreeValues::Decode(payload);
    if (!r || r->seat != from.seat) {
        Refuse(from, type, "not his seat");
        return std::nullopt;
    }
    if (m_phase != Phase::kPlaying) {
        Refuse(from, type, "no game is running");
        return std::nullopt;
    }
    SendToAll(type, payload);
    return *r;
}

void Table::Handle(Connection& from, const ClientMessage& message) {
    const MessageType type = message.header.type;
    const auto& payload = message.payload;
    const std::uint32_t userId = from.user->id;
    const std::int16_t other = static_cast<std::int16_t>(1 - from.seat);

    // What only a seated player may send.
    switch (type) {
    case MSG_RESET_ACK:
    case MSG_SWAP_REQUEST:
    case MSG_SWAP_REPLY:
    case MSG_RESUME_REQUEST:
    case MSG_RESUME_REPLY:
    case MSG_START:
    case MSG_MOVE:
    case MSG_TAKEBACK_REQUEST:
    case MSG_TAKEBACK_REPLY:
    case MSG_DRAW_OFFER:
    case MSG_DRAW_REPLY:
    case MSG_ADJOURN_REQUEST:
    case MSG_ADJOURN_REPLY:
    case MSG_GAME_RESULT:
    case MSG_EXIT_REQUEST:
    case MSG_EXIT_REPLY:
        if (!from.player) {
            Refuse(from, type, "a watcher does not play");
            return;
        }
        break;
    default:
        break;
    }

    switch (type) {
    case MSG_RESET_ACK: {
        const auto r = SeatPair::Decode(payload);
        if (!r || r->seat != from.seat) {
            Refuse(from, type, "not his seat");
        } else if (m_phase == Phase::kReset) {
            // Outside a reset this is a restored client's answer to 661: nothing to pass on.
            SendToAll(type, payload);
            m_present[static_cast<std::size_t>(from.seat)] = true;
            if (m_present[0] && m_present[1]) {
                m_phase = Phase::kReady;
                const GameSettings settings{0,
                                            m_settings.TotalTime,
                                            m_settings.MoveTime,
                                            m_settings.MoveAllowance,
                                            m_settings.TakeBackLimit,
                                            m_settings.secondLimit,
                                            m_firstMoveSeat};
                SendRecordToAll(MSG_GAME_SETTINGS, settings);
            }
        }
        return;
    }
    case MSG_SWAP_REQUEST: {
        const auto r = SeatPair::Decode(payload);
        if (!r || r->seat != from.seat || r->value1 != other) {
            Refuse(from, type, "not his seat");
        } else if (m_phase != Phase::kReady) {
            Refuse(from, type, "only before the start");
        } else {
            SendToAll(type, payload);
            m_swapFrom = from.seat;
        }
        return;
    }
    case MSG_SWAP_REPLY: {
        const auto r = ThreeValues::Decode(payload);
        if (!r || r->seat != from.seat) {
            Refuse(from, type, "not his seat");
        } else if (m_phase != Phase::kReady || m_swapFrom != other) {
            Refuse(from, type, "no swap was asked of him");
        } else if (r->value1 == 1 && r->value2 != 1 - m_firstMoveSeat) {
            Refuse(from, type, "the new first mover is not the other seat");
        } else {
            SendToAll(type, payload);
            if (r->value1 == 1) {
                m_firstMoveSeat = r->value2;
                Log(QStringLiteral("colours swapped: seat %1 moves first").arg(m_firstMoveSeat));
            }
            m_swapFrom.reset();
        }
        return;
    }
    case MSG_START: {
        const auto r = SeatPair::Decode(payload);
        if (!r || r->seat != from.seat) {
            Refuse(from, type, "not his seat");
        } else if (m_phase != Phase::kReady) {
            Refuse(from, type, "the table is not ready");
        } else {
            SendToAll(type, payload);
            m_started[static_cast<std::size_t>(from.seat)] = true;
            if (m_started[0] && m_started[1]) {
                BeginGame();
            }
        }
        return;
    }
    case MSG_MOVE:
        HandleMove(from, message);
        return;
    case MSG_TAKEBACK_REQUEST:
        if (const auto r = RelayGameRequest(from, type, payload)) {
            m_takeBack = *r;
        }
        return;
    case MSG_TAKEBACK_REPLY: {
        const auto r = FourValues::Decode(payload);
        if (!r || r->seat != other) {
            Refuse(from, type, "not an answer to the other seat");
        } else if (m_phase != Phase::kPlaying || !m_takeBack ||
                   *m_takeBack != ThreeValues{r->seat, r->value1, r->value2}) {
            Refuse(from, type, "no such take-back was asked");
        } else {
            SendToAll(type, payload);
            if (r->value3 == 1 && m_game.TakeBack()) {
                m_turnStartMs = m_host.Clock().NowMs();
                Log(QStringLiteral("a move of each side taken back"));
            }
            m_takeBack.reset();
        }
        return;
    }
    case MSG_DRAW_OFFER:
        if (RelayGameRequest(from, type, payload)) {
            m_drawFrom = from.seat;
        }
        return;
    case MSG_DRAW_REPLY: {
        const auto r = ThreeValues::Decode(payload);
        if (!r || r->seat != from.seat) {
            Refuse(from, type, "not his seat");
        } else if (m_phase != Phase::kPlaying || m_drawFrom != other) {
            Refuse(from, type, "no draw was offered to him");
        } else {
            SendToAll(type, payload);
            m_drawFrom.reset();
            if (r->value2 == 1) {
                // An agreed draw ends with the scores alone: there is no result to announce.
                FinishGame(Outcome{true, from.seat, 0});
            }
        }
        return;
    }
    case MSG_ADJOURN_REQUEST:
        if (const auto r = RelayGameRequest(from, type, payload)) {
            m_adjourn = *r;
        }
        return;
    case MSG_ADJOURN_REPLY: {
        const auto r = FourValues::Decode(payload);
        if (!r || r->seat != from.seat) {
            Refuse(from, type, "not his seat");
        } else if (m_phase != Phase::kPlaying || !m_adjourn || m_adjourn->seat != other) {
            Refuse(from, type, "no adjournment was asked of him");
        } else {
            const bool leave = m_adjourn->value2 == 1;
            SendToAll(type, payload);
            m_adjourn.reset();
            if (r->value2 == 1) {
                Log(QStringLiteral("game adjourned after %1 moves").arg(m_game.MoveCount()));
                m_phase = Phase::kIdle;
                ClearNegotiations();
                if (!leave) {
                    StartNewGameIfReady();
                }
            }
        }
        return;
    }
    case MSG_RESUME_REQUEST: {
        auto r = ResumeRequest::Decode(payload);
        if (!r || r->header.requesterSeat != from.seat) {
            Refuse(from, type, "not a resume request of his seat");
            return;
        }
        if (m_phase == Phase::kPlaying || !BothSeated()) {
            Refuse(from, type, "only between games, with both players seated");
            return;
        }
        const auto& h = r->header;
        const bool players = h.entryCount == 2 && SeatOfUser(h.userId[0]) >= 0 &&
                             SeatOfUser(h.userId[1]) >= 0 && h.userId[0] != h.userId[1];
        const bool sides = (h.side[0] == 0 && h.side[1] == 1) || (h.side[0] == 1 && h.side[1] == 0);
        GameState check(GetDimension(m_subtype), m_settings.draws);
        if (!players || !sides || h.firstMoveSide != 0 || !check.Replay(r->moves)) {
            Refuse(from, type, "not a game of these players");
            return;
        }
        SendToAll(type, payload);
        m_resume = std::move(*r);
        return;
    }
    case MSG_RESUME_REPLY: {
        const auto r = SeatPair::Decode(payload);
        if (!r || r->seat != from.seat) {
            Refuse(from, type, "not his seat");
        } else if (m_phase == Phase::kPlaying || !m_resume || m_resume->header.requesterSeat != other) {
            Refuse(from, type, "no resume was asked of him");
        } else {
            SendToAll(type, payload);
            if (r->value1 == 1) {
                const auto& h = m_resume->header;
                const std::size_t first = h.side[0] == h.firstMoveSide ? 0 : 1;
                m_firstMoveSeat = SeatOfUser(h.userId[first]);
                m_game.Replay(m_resume->moves);
                m_phase = Phase::kPlaying;
                m_turnStartMs = m_host.Clock().NowMs();
                Log(QStringLiteral("game resumed after %1 moves, seat %2 moves first")
                        .arg(m_game.MoveCount())
                        .arg(m_firstMoveSeat));
                ClearNegotiations();
            }
            m_resume.reset();
        }
        return;
    }
    case MSG_GAME_RESULT:
        HandleResult(from, message);
        return;
    case MSG_CHAT:
    case MSG_CHAT_EARLY: {
        const auto chat = ChatBody::Decode(payload);
        if (!chat || chat->senderId != userId) {
            Refuse(from, type, "not a chat line of his");
        } else {
            SendToAll(type, payload);
        }
        return;
    }
    case MSG_MAGIC_ACTION: {
        const auto action = MagicActionRecord::Decode(payload);
        if (!action || action->senderId != userId) {
            Refuse(from, type, "not a magic action of his");
            return;
        }
        const std::int64_t now = m_host.Clock().NowMs();
        const bool tooQuick = from.lastMagicMs && now - *from.lastMagicMs < m_limits.magicIntervalMs;
        const bool tooMany = m_phase == Phase::kPlaying && from.magicThisGame >= m_limits.magicPerGame;
        if (tooQuick || tooMany) {
            MagicActionFailure failure;
            failure.value4 = static_cast<std::int32_t>(userId);
            failure.value8 = action->typeIndex;
            failure.value12 = action->actionId;
            failure.reason = tooQuick ? kMagicTooFrequent : kMagicGameLimit;
            SendTo(from, MSG_MAGIC_ACTION_FAILED, failure.Encode());
            return;
        }
        from.lastMagicMs = now;
        if (m_phase == Phase::kPlaying) {
            ++from.magicThisGame;
        }
        SendToAll(type, payload);
        return;
    }
    case MSG_EXIT_REQUEST: {
        const auto r = PersonEvent::Decode(payload);
        if (!r || r->userId != userId || r->value1 != from.seat) {
            Refuse(from, type, "not his own request");
        } else if (m_phase != Phase::kPlaying) {
            Refuse(from, type, "no game is running");
        } else {
            SendToAll(type, payload);
            m_exitFrom = from.seat;
        }
        return;
    }
    case MSG_EXIT_REPLY: {
        const auto r = ExitAnswer::Decode(payload);
        if (!r || r->answererId != userId || r->answererSeat != from.seat) {
            Refuse(from, type, "not his own answer");
            return;
        }
        if (m_exitFrom != other || r->requesterSeat != other ||
            !m_seats[static_cast<std::size_t>(other)].user ||
            r->requesterId != m_seats[static_cast<std::size_t>(other)].user->id) {
            Refuse(from, type, "no exit was asked of him");
            return;
        }
        m_exitFrom.reset();
        if (r->refused == 0) {
            EndTable(r->requesterId, kEndAgreedExit, nullptr);
        } else if (Connection* requester = m_seats[static_cast<std::size_t>(other)].connection) {
            RefusalRecord refusal;
            refusal.userId = r->requesterId;
            SendTo(*requester, MSG_EXIT_REFUSED, refusal.Encode());
        }
        return;
    }
    case MSG_QUIT:
    case MSG_QUIT_EARLY: {
        // 3026 carries no user id; 3005, sent before the handshake, names its sender.
        const bool ok = type == MSG_QUIT ? PersonEvent::Decode(payload).has_value()
                                         : QuitEarlyRecord::Decode(payload) &&
                                               QuitEarlyRecord::Decode(payload)->userId == userId;
        if (!ok) {
            Refuse(from, type, "not his own quit");
        } else if (from.player) {
            Log(QStringLiteral("user %1 quit").arg(userId));
            EndTable(userId, kEndForcedExit, &from);
        } else {
            SendRecordToAll(MSG_LEAVE, LeaveRecord{userId, from.seat, from.watchno, 0});
            RemoveWatcher(from, false);
            m_host.Disconnect(from, true);
        }
        return;
    }
    case MSG_LEAVE: {
        const auto r = LeaveRecord::Decode(payload);
        if (!r || r->userId != userId) {
            Refuse(from, type, "not his own leave");
        } else if (from.player) {
            Refuse(from, type, "a player quits, he does not leave");
        } else {
            // He hears it too: that is what closes his table.
            SendToAll(type, payload);
            RemoveWatcher(from, false);
            m_host.Disconnect(from, true);
        }
        return;
    }
    default:
        Refuse(from, type, "not a message the table takes");
        return;
    }
}

} // namespace tavlero::server
