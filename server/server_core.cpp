/*
 * Runs the connections and tables of a game server on top of a store, a clock and a log. Bytes
 * enter through Receive, become messages, and go to the login until the connection has a user,
 * then to its table. A connection ends in two steps: Disconnect marks it and closes its link, and
 * the link's report to Closed takes it out of m_connections. Ended connections and tables wait in
 * dead lists until FinishEvent, so references held further up the call stay valid. Tick enforces
 * the time limits and retries refused results. A shared directory, when given, settles logins of
 * one user across several cores.
 */
#include "server/server_core.h"

#include "protocol/connection_records.h"
#include "protocol/message_assembly.h"
#include "server/result_journal.h"
#include "server/server_clock.h"
#include "server/server_log.h"
#include "server/user_store.h"

#include <QRandomGenerator>
#include <algorithm>
#include <utility>

namespace tavlero::server {

namespace {

// Zero asks for a random seed; any other value is used as it is, which makes the handshake numbers
// repeatable.
std::uint64_t SeedFrom(std::uint64_t seed) {
    return seed != 0 ? seed : QRandomGenerator::system()->generate64();
}

// How often results the database refused are tried again.
constexpr std::int64_t kStoreRetryMs = 10000;

// Compares the number of lines, not the subtypes themselves, so two different subtypes with
// equally many lines pass as the same board.
bool SameBoard(std::int16_t a, std::int16_t b) {
    return GetDimension(a).GetLineCount() == GetDimension(b).GetLineCount();
}

QString CountName(FinishedGame::Count count) {
    switch (count) {
    case FinishedGame::Count::kWin:
        return QStringLiteral("win");
    case FinishedGame::Count::kLoss:
        return QStringLiteral("loss");
    // A draw leaves the switch and shares the last return, which also answers for a value that is
    // none of the three.
    case FinishedGame::Count::kDraw:
        break;
    }
    return QStringLiteral("draw");
}

// Everything the database would have been given for the game.
QString Describe(const FinishedGame& game) {
    QString players;
    for (std::size_t seat = 0; seat < 2; ++seat) {
        // Only a gain needs a sign added: 4 is written "+4", while -4 brings its own and 0 has
        // none.
        players += QStringLiteral(", user %1 %2 %3%4")
                       .arg(game.userId[seat])
                       .arg(CountName(game.count[seat]))
                       .arg(game.points[seat] > 0 ? QStringLiteral("+") : QString())
                       .arg(game.points[seat]);
    }
    return QStringLiteral("table %1%2, reason %3, %4 moves, key %5")
        .arg(game.table)
        .arg(players)
        .arg(game.reason)
        .arg(game.moveCount)
        .arg(game.key);
}

} // namespace

ServerCore::ServerCore(UserStore& store, ServerClock& clock, ServerLog& log, ServerOptions options,
                       std::optional<SharedPart> shared)
    : m_store(store), m_clock(clock), m_log(log), m_options(std::move(options)),
      m_random(static_cast<std::mt19937::result_type>(SeedFrom(m_options.seed))),
      m_shared(std::move(shared)) {
    // The handler holds this core's address, which is why the destructor takes it off the clock
    // before anything else.
    m_clock.SetTicker([this] { Tick(); });
    if (m_options.journal != nullptr && m_options.replayJournal) {
        // The journal hands its list over and keeps no copy for a second caller, so one core takes
        // the results and tries them at once. Those refused stay in m_keptResults for Tick.
        m_keptResults = m_options.journal->TakeUnstored();
        if (!m_keptResults.empty()) {
            Write(QStringLiteral("%1 results kept by an earlier run are to be stored").arg(m_keptResults.size()));
            StoreKeptResults();
        }
    }
}

ServerCore::~ServerCore() {
    m_clock.SetTicker({});
    // Results the database still refuses would go with the server: a last try, and each one it does not
    // take is written to the log in full, for the operator to enter by hand.
    StoreKeptResults();
    for (const FinishedGame& game : m_keptResults) {
        Write(QStringLiteral("a result was not stored: %1%2")
                  .arg(Describe(game))
                  .arg(m_options.journal != nullptr ? QStringLiteral("; the journal keeps it for the next start")
                                                    : QString()));
    }
    // Only connections that CloseNow has not handled are still in the map, so none of them gives
    // up its place in the directory twice.
    if (m_shared) {
        for (const auto& [id, connection] : m_connections) {
            m_shared->directory.Leave(connection->address);
            if (connection->user) {
                m_shared->directory.Release(connection->user->id, this, id);
            }
        }
    }
}

void ServerCore::Write(const QString& line) {
    m_log.Write(line);
}

// Gives null once CloseNow has taken the connection out, even while the object itself still waits
// in m_deadConnections. Callers that hold an id across other calls look it up again for that
// reason.
Connection* ServerCore::Find(ConnectionId id) {
    const auto it = m_connections.find(id);
    return it != m_connections.end() ? it->second.get() : nullptr;
}

const Table* ServerCore::FindTable(std::int16_t number) const {
    const auto it = m_tables.find(number);
    return it != m_tables.end() ? it->second.get() : nullptr;
}

// Returns the new connection's id, or 0 when it is refused. With a shared directory the directory
// decides, unless the arrival was admitted before; without one, the core applies its own limits in
// total and per address.
ConnectionId ServerCore::Open(PeerLink& link, const QString& peerName, const QHostAddress& address,
                              Arrival arrival) {
    if (m_shared && !arrival.admitted) {
        if (const auto why = m_shared->directory.Admit(address)) {
            Write(QStringLiteral("connection from %1 refused: %2").arg(peerName, *why));
            return 0;
        }
    } else if (m_connections.size() >= m_options.maxConnections) {
        Write(QStringLiteral("connection from %1 refused: %2 connections are open")
                  .arg(peerName)
                  .arg(m_connections.size()));
        return 0;
    }
    // Null and loopback addresses are not limited. The tolerant comparison counts an IPv4 address
    // and its IPv4-mapped IPv6 form as one. The newcomer is not in the count yet, so with a limit
    // of 4 the fifth connection is refused.
    if (!m_shared && !address.isNull() && !address.isLoopback()) {
        const auto fromThere =
            std::count_if(m_connections.begin(), m_connections.end(), [&](const auto& entry) {
                return entry.second->address.isEqual(address, QHostAddress::TolerantConversion);
            });
        if (static_cast<std::size_t>(fromThere) >= m_options.maxPerAddress) {
            Write(QStringLiteral("connection from %1 refused: %2 connections from that address are open")
                      .arg(peerName)
                      .arg(fromThere));
            return 0;
        }
    }
    const ConnectionId id = m_nextId++;
    auto connection = std::make_unique<Connection>(id, link, peerName, m_options.protocol, m_clock);
    connection->address = address;
    connection->foundUser = std::move(arrival.user);
    m_connections.emplace(id, std::move(connection));
    ++m_stats.connections;
    Write(QStringLiteral("connection %1 opened from %2").arg(id).arg(peerName));
    return id;
}

void ServerCore::Receive(ConnectionId id, std::span<const std::uint8_t> bytes) {
    Entry entry(*this);
    Connection* connection = Find(id);
    if (connection == nullptr || connection->closing) {
        return;
    }
    // MoveRelayed measures from here; without an observer the clock reading is spared.
    if (m_relayObserver) {
        m_receiveStart = std::chrono::steady_clock::now();
    }
    // Any bytes end the silence, even those that do not complete a message.
    connection->lastDataMs = m_clock.NowMs();
    for (const auto& message : connection->reader.Feed(bytes)) {
        // Handling an earlier message of the same batch may have closed the connection, as a
        // refused login does; the rest is then dropped.
        if (connection->closing) {
            break;
        }
        ++m_stats.messagesRead;
        if (!message) {
            // A frame that fails its checks may be a forgery or a replay: nothing more is read from it.
            const QString why = QLatin1String(DescribeProtocolError(message.error()));
            Write(QStringLiteral("connection %1: %2; closing it").arg(id).arg(why));
            // The table has to be told before Disconnect, which clears the connection's table and
            // does not tell it.
            if (Table* table = connection->table) {
                table->ConnectionLost(*connection);
            }
            Disconnect(*connection, false, why);
            break;
        }
        HandleMessage(*connection, *message);
    }
}

// Called when the link has ended, whether the peer or Disconnect ended it. The object may be in
// use further up the call, so during an event only the id is noted, and FinishEvent does the
// closing.
void ServerCore::Closed(ConnectionId id, const QString& why) {
    Connection* connection = Find(id);
    if (connection == nullptr) {
        return;
    }
    connection->link = nullptr; // nothing more goes to it
    // A reason set by Disconnect stands, since it says why the server itself closed the link.
    if (connection->closeReason.isEmpty()) {
        connection->closeReason = why.isEmpty() ? QStringLiteral("the peer hung up") : why;
    }
    if (m_depth > 0) {
        m_endedLinks.push_back(id);
        return;
    }
    Entry entry(*this);
    CloseNow(id);
}

void ServerCore::CloseNow(ConnectionId id) {
    const auto it = m_connections.find(id);
    if (it == m_connections.end()) {
        return;
    }
    Connection& connection = *it->second;
    // Not marked yet means the peer went first, so the table still has to learn of it. After a
    // Disconnect the table was dealt with by whoever called it.
    if (!connection.closing) {
        connection.closing = true;
        if (Table* table = connection.table) {
            table->ConnectionLost(connection);
        }
    }
    Write(QStringLiteral("connection %1 closed: %2").arg(id).arg(connection.closeReason));
    if (m_shared) {
        m_shared->directory.Leave(connection.address);
        if (connection.user) {
            m_shared->directory.Release(connection.user->id, this, id);
        }
    }
    // Moved rather than destroyed, because callers may still hold a reference; FinishEvent frees
    // it.
    m_deadConnections.push_back(std::move(it->second));
    m_connections.erase(it);
}

void ServerCore::FinishEvent() {
    // Closing one connection can make a table close others, whose links may report their end at
    // once. The exchange lets those ids collect in a fresh list while this one is walked, and the
    // outer loop goes on until none is left.
    while (!m_endedLinks.empty()) {
        for (ConnectionId id : std::exchange(m_endedLinks, {})) {
            CloseNow(id);
        }
    }
    m_deadConnections.clear();
    m_deadTables.clear();
}

void ServerCore::Tick() {
    Entry entry(*this);
    const std::int64_t now = m_clock.NowMs();
    // The stalled total only tells what to log here, as NowMs has left that time out of the value
    // in now already.
    if (const std::int64_t stalled = m_clock.StalledMs(); stalled != m_stalledMs) {
        Write(QStringLiteral("the server did not run for %1 ms; no clock counts that time")
                  .arg(stalled - m_stalledMs));
        m_stalledMs = stalled;
    }
    // Ids are collected first and looked up again later, because dropping one connection may close
    // others through its table.
    std::vector<ConnectionId> silent;
    std::vector<ConnectionId> late;
    for (const auto& [id, connection] : m_connections) {
        if (connection->closing) {
            continue;
        }
        // A connection without a user is held to the login deadline even if it keeps sending;
        // before that deadline it can still be dropped for silence. It never lands in both lists.
        if (!connection->user && now - connection->openedMs >= m_options.loginDeadlineMs) {
            late.push_back(id);
        } else if (now - connection->lastDataMs >= m_options.silenceMs) {
            silent.push_back(id);
        }
    }
    for (ConnectionId id : late) {
        if (Connection* connection = Find(id); connection != nullptr && !connection->closing) {
            const QString why = QStringLiteral("no login within %1 s").arg(m_options.loginDeadlineMs / 1000);
            Write(QStringLiteral("connection %1: %2; closing it").arg(id).arg(why));
            // No table needs telling, as a connection without a user has not been admitted to one.
            Disconnect(*connection, false, why);
        }
    }
    for (ConnectionId id : silent) {
        if (Connection* connection = Find(id); connection != nullptr && !connection->closing) {
            const QString why = QStringLiteral("silent for %1 s").arg(m_options.silenceMs / 1000);
            Write(QStringLiteral("connection %1 %2; dropping it").arg(id).arg(why));
            if (Table* table = connection->table) {
                table->ConnectionLost(*connection);
            }
            Disconnect(*connection, false, why);
        }
    }
    std::vector<std::uint8_t> keepAlive;
    for (const auto& [id, connection] : m_connections) {
        if (!connection->closing && connection->user &&
            now - connection->lastSentMs >= m_options.keepAliveMs) {
            // Built when the first idle connection needs it and then sent to the others too, so
            // they all get the same sequence number and a tick with nobody idle uses none.
            if (keepAlive.empty()) {
                keepAlive = Frame(MSG_KEEPALIVE, {});
            }
            connection->Send(keepAlive);
        }
    }
    // StoreResult does not set the time of the last attempt, so the first retry after a refusal
    // may come at the very next tick.
    if (!m_keptResults.empty() && now - m_lastStoreAttemptMs >= kStoreRetryMs) {
        m_lastStoreAttemptMs = now;
        StoreKeptResults();
    }
    // A table that ends in its Tick is removed from m_tables, which would upset a loop over the
    // map itself.
    std::vector<Table*> tables;
    for (const auto& [number, table] : m_tables) {
        tables.push_back(table.get());
    }
    for (Table* table : tables) {
        table->Tick(now); // may end the table; it stays alive until the event is finished
    }
}

// Before the login nothing but a login is accepted, and anything else closes the connection.
// Afterwards keep-alives are answered here, a second login is ignored, and the rest goes to the
// table, or nowhere if the connection has none.
void ServerCore::HandleMessage(Connection& connection, const ClientMessage& message) {
    const MessageType type = message.header.type;
    if (!connection.user) {
        if (type == MSG_LOGIN) {
            HandleLogin(connection, message);
        } else {
            Write(QStringLiteral("connection %1: message %2 before the login; closing it")
                      .arg(connection.id)
                      .arg(type));
            Disconnect(connection, false, QStringLiteral("a message before the login"));
        }
        return;
    }
    if (type == MSG_KEEPALIVE) {
        // Its arrival has already counted; the answer counts for the client, whose line would otherwise
        // stay quiet for as long as its player thinks.
        connection.Send(Frame(MSG_KEEPALIVE, {}));
        return;
    }
    if (type == MSG_LOGIN) {
        Write(QStringLiteral("connection %1: a second login on one connection, ignored").arg(connection.id));
        return;
    }
    if (Table* table = connection.table) {
        table->Handle(connection, message);
    }
}

void ServerCore::RefuseLogin(Connection& connection, std::uint32_t userId, const QString& why) {
    Write(QStringLiteral("connection %1: login of user %2 refused: %3")
              .arg(connection.id)
              .arg(userId)
              .arg(why));
    ConnectResult result;
    result.result = 0;
    result.userId = userId;
    connection.Send(Frame(MSG_CONNECT_RESULT, result.Encode()));
    // The flush lets the refusal reach the client before the link closes.
    Disconnect(connection, true, QStringLiteral("login refused"));
}

// Everything that can refuse the login is checked before anything changes, so a refused login
// neither throws out the user's older connection nor creates a table.
void ServerCore::HandleLogin(Connection& connection, const ClientMessage& message) {
    const auto login = LoginRecord::Decode(message.payload);
    if (!login) {
        Write(QStringLiteral("connection %1: not a login record; closing it").arg(connection.id));
        Disconnect(connection, false, QStringLiteral("not a login record"));
        return;
    }
    // The front that took the connection found its user already; the database is not asked twice.
    const auto user = connection.foundUser && connection.foundUser->id == login->userId
                          ? std::exchange(connection.foundUser, std::nullopt)
                          : m_store.Find(login->userId);
    // The user found by the front serves only if the login names the same id; otherwise the store
    // was asked.
    if (!user) {
        RefuseLogin(connection, login->userId, QStringLiteral("unknown user"));
        return;
    }
    // A negative watchno marks a player, zero or more a watcher.
    const bool player = login->watchno < 0;
    if (login->deskno < 0) {
        RefuseLogin(connection, user->id, QStringLiteral("no table %1").arg(login->deskno));
        return;
    }
    // Has to come before the table lookup, since a login to a number without a table creates a new
    // one.
    if (player && TellMissedEnd(connection, user->id, login->deskno)) {
        return;
    }
    // An existing table judges the seat itself through CanAdmit. For a table yet to be made, only
    // seats 0 and 1 are accepted, for watchers as well.
    if (const auto it = m_tables.find(login->deskno); it != m_tables.end()) {
        if (!SameBoard(it->second->Subtype(), login->subtype)) {
            RefuseLogin(connection, user->id, QStringLiteral("the table plays on another board"));
            return;
        }
        if (const auto why = it->second->CanAdmit(user->id, player, login->seatno)) {
            RefuseLogin(connection, user->id, *why);
            return;
        }
    } else if (login->seatno != 0 && login->seatno != 1) {
        RefuseLogin(connection, user->id, QStringLiteral("seat %1 does not exist").arg(login->seatno));
        return;
    }

    // One connection per user: the newer login wins.
    Connection* older = nullptr;
    for (const auto& [id, other] : m_connections) {
        if (other.get() != &connection && !other->closing && other->user && other->user->id == user->id) {
            older = other.get();
        }
    }
    if (older != nullptr) {
        older->Send(Frame(MSG_LOGGED_IN_ELSEWHERE, {}));
        if (Table* table = older->table) {
            // A player coming back to the very seat his older connection holds replaces it; any
            // other move, such as from playing to watching, counts as a lost connection at the old
            // table.
            const bool sameSeat =
                table->Number() == login->deskno && older->player && player && older->seat == login->seatno;
            if (sameSeat) {
                table->Replace(*older);
            } else {
                table->ConnectionLost(*older);
            }
        }
        Write(QStringLiteral("connection %1: user %2 logged in on connection %3; closing this one")
                  .arg(older->id)
                  .arg(user->id)
                  .arg(connection.id));
        Disconnect(*older, true, QStringLiteral("logged in elsewhere"));
    }
    if (m_shared) {
        // Claim makes this connection the user's current one and gives back the one before. One on
        // this core was closed above; one on another core is told through that core's post, not by
        // a direct call.
        const auto before = m_shared->directory.Claim(user->id, {this, connection.id, m_shared->post});
        if (before && before->core != this && before->post) {
            ServerCore* other = before->core;
            const std::uint32_t userId = user->id;
            const ConnectionId otherId = before->connection;
            // Only ids travel with the call, because the connection may be gone by the time it
            // runs.
            before->post([other, userId, otherId] { other->LoggedInElsewhere(userId, otherId); });
        }
    }

    // Looked up afresh: closing the older connection may have ended the table found before.
    auto it = m_tables.find(login->deskno);
    if (it == m_tables.end()) {
        // The first login decides the new table's subtype; later ones are checked against it.
        it = m_tables
                 .emplace(login->deskno, std::make_unique<Table>(
                                             static_cast<TableHost&>(*this), login->deskno, login->subtype,
                                             m_options.tables.For(login->deskno), m_options.limits))
                 .first;
    }
    // Set only now that nothing can refuse the login; until here HandleMessage and the search for
    // an older connection treat it as not logged in.
    connection.user = *user;
    connection.player = player;
    connection.seat = login->seatno;
    // Whatever negative number a player sent, -1 is kept.
    connection.watchno = player ? std::int16_t{-1} : login->watchno;
    Write(QStringLiteral("connection %1: user %2 logged in at table %3")
              .arg(connection.id)
              .arg(user->id)
              .arg(login->deskno));
    it->second->Admit(connection);
}

void ServerCore::LoggedInElsewhere(std::uint32_t userId, ConnectionId id) {
    Entry entry(*this);
    Connection* older = Find(id);
    // The call arrives some time after it was posted, so the connection may have closed meanwhile;
    // the user is compared to be sure the id still means the same login.
    if (older == nullptr || older->closing || !older->user || older->user->id != userId) {
        return;
    }
    older->Send(Frame(MSG_LOGGED_IN_ELSEWHERE, {}));
    if (Table* table = older->table) {
        table->ConnectionLost(*older);
    }
    Write(QStringLiteral("connection %1: user %2 logged in at another table; closing this one")
              .arg(id)
              .arg(userId));
    Disconnect(*older, true, QStringLiteral("logged in elsewhere"));
}

// Wraps the body with the next sequence number, which all connections of this core share. Returns
// an empty vector when the body does not fit, and the number is used up even then.
std::vector<std::uint8_t> ServerCore::Frame(MessageType type, std::span<const std::uint8_t> body) {
    auto message = AssembleServerMessage(type, body, m_sequence, m_options.protocol);
    // Added as unsigned, since signed overflow is undefined: 2147483647 is followed by
    // -2147483648.
    m_sequence = static_cast<std::int32_t>(static_cast<std::uint32_t>(m_sequence) + 1u);
    if (!message) {
        Write(QStringLiteral("message %1 of %2 bytes does not fit into one frame; not sent")
                  .arg(type)
                  .arg(body.size()));
        return {};
    }
    return std::move(*message);
}

void ServerCore::SendHandshake(Connection& connection) {
    HandshakeRecord handshake;
    handshake.sequenceComm = static_cast<std::int32_t>(m_random());
    handshake.sequenceClient = static_cast<std::int32_t>(m_random());
    handshake.sequenceServer = static_cast<std::int32_t>(m_random());
    connection.Send(Frame(MSG_SEQUENCE_HANDSHAKE, handshake.Encode()));
    // From here on the reader checks against the client and comm numbers just sent, so both sides
    // must have the same two.
    connection.reader.ExpectHandshake(handshake.sequenceClient, handshake.sequenceComm);
}

// Marks the connection and closes its link but leaves it in m_connections until Closed reports the
// end. The first reason wins, as a second call does nothing. The caller tells the table
// beforehand.
void ServerCore::Disconnect(Connection& connection, bool flush, const QString& why) {
    if (connection.closing) {
        return;
    }
    // Mark and reason are set before the link is closed, because Closed may run inside that call
    // and looks at the reason.
    connection.closing = true;
    connection.closeReason = why;
    connection.table = nullptr;
    if (PeerLink* link = connection.link) {
        link->Close(flush); // may report Closed at once; the core acts on it when the event is done
    }
}

void ServerCore::RemoveTable(Table& table) {
    const auto it = m_tables.find(table.Number());
    // The number may belong to a newer table by now, so the object itself is compared.
    if (it != m_tables.end() && it->second.get() == &table) {
        m_deadTables.push_back(std::move(it->second));
        m_tables.erase(it);
    }
}

// Keeps the closing message for a user who was away, until he logs in or twice the grace has
// passed: a grace of 60000 ms keeps it for 120000. At the limit the oldest one makes room.
void ServerCore::KeepTableEnd(std::uint32_t userId, std::int16_t table, std::vector<std::uint8_t> end) {
    if (m_missedEnds.size() >= kMostMissedEnds) {
        m_missedEnds.pop_front();
    }
    m_missedEnds.push_back({userId, table, std::move(end), m_clock.NowMs() + 2 * m_options.limits.graceMs});
}

// True means the login has been answered and the connection closed, so HandleLogin must stop
// there. Expired ends are cleared first, and one whose time is exactly now counts as expired.
bool ServerCore::TellMissedEnd(Connection& connection, std::uint32_t userId, std::int16_t table) {
    const std::int64_t now = m_clock.NowMs();
    std::erase_if(m_missedEnds, [now](const MissedEnd& e) { return e.untilMs <= now; });
    const auto it = std::find_if(m_missedEnds.begin(), m_missedEnds.end(),
                                 [&](const MissedEnd& e) { return e.userId == userId && e.table == table; });
    if (it == m_missedEnds.end()) {
        return false;
    }
    // Without it his table would take a new one for his old game, and wait in it.
    connection.Send(it->end);
    // Erased only after sending, as the message lives in the entry; a further login to this table
    // is then treated as a new one.
    m_missedEnds.erase(it);
    Write(QStringLiteral("connection %1: user %2 is told table %3 ended while he was away")
              .arg(connection.id)
              .arg(userId)
              .arg(table));
    Disconnect(connection, true, QStringLiteral("his table had ended"));
    return true;
}

// Gives the new totals, or nothing when the result was kept for later instead.
std::optional<std::array<UserTotals, 2>> ServerCore::StoreResult(const FinishedGame& finished) {
    // The key goes with the game into every try; random, as other servers on the database make keys too.
    FinishedGame game = finished;
    // Setting the lowest bit keeps the key from being 0, which the journal does not accept when it
    // reads a result back: 6 becomes 7, and 7 stays.
    game.key = QRandomGenerator::system()->generate64() | 1;
    // While older results wait, a new one is not tried ahead of them but joins the queue.
    if (m_keptResults.empty()) {
        std::string error;
        if (auto totals = m_store.RecordGame(game, &error)) {
            return totals;
        }
        Write(QStringLiteral("could not store the result of table %1: %2; kept to be stored later")
                  .arg(game.table)
                  .arg(QString::fromStdString(error)));
    }
    if (m_options.journal != nullptr && !m_options.journal->Keep(game)) {
        Write(QStringLiteral("could not write a kept result to the journal; it is in memory only: %1")
                  .arg(Describe(game)));
    }
    m_keptResults.push_back(game); // behind the ones kept before: the totals add up in order
    return std::nullopt;
}

// Stops at the first refusal, so that no later result overtakes an earlier one.
void ServerCore::StoreKeptResults() {
    while (!m_keptResults.empty()) {
        std::string error;
        if (!m_store.RecordGame(m_keptResults.front(), &error)) {
            return;
        }
        Write(QStringLiteral("stored a kept result of table %1").arg(m_keptResults.front().table));
        if (m_options.journal != nullptr) {
            // Marked only after the database has the result. A crash in between leaves it in the
            // journal, and the next start offers it again under the same key.
            m_options.journal->Stored(m_keptResults.front().key);
        }
        m_keptResults.pop_front();
    }
}

// The time runs from the start of the Receive call, so when one call brings several moves, a later
// one includes the handling of those before it.
void ServerCore::MoveRelayed() {
    ++m_stats.movesRelayed;
    if (m_relayObserver) {
        m_relayObserver(std::chrono::duration_cast<std::chrono::nanoseconds>(
                            std::chrono::steady_clock::now() - m_receiveStart)
                            .count());
    }
}

} // namespace tavlero::server
