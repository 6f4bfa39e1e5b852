#pragma once
// The game server without its sockets: connections come in as byte streams through PeerLink, messages are
// read and checked with the shared framing, logins are checked against the user store and every logged
// in connection is routed to its table. Single-threaded: all calls come from one event loop.

#include "protocol/protocol_settings.h"
#include "server/connection.h"
#include "server/shared_directory.h"
#include "server/table.h"
#include "server/table_host.h"
#include "server/table_settings.h"

#include <QHostAddress>
#include <QString>
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <span>
#include <vector>

namespace tavlero::server {

class ResultJournal;
class ServerClock;
class ServerLog;
class UserStore;

struct ServerOptions {
    ProtocolSettings protocol = ProtocolSettings::Defaults();
    TableSettingsBook tables;
    TableLimits limits;
    std::int64_t silenceMs = 90000; // a connection that sends nothing this long is dropped
    // A logged-in connection the server has sent nothing this long gets a keep-alive: a client gives up
    // on a line that brings it nothing for 45 s.
    std::int64_t keepAliveMs = 20000;
    // A connection that has not logged in this long after it opened is closed, whatever it sends.
    std::int64_t loginDeadlineMs = 10000;
    // Connections in all, and from one address other than loopback; the ones beyond are refused.
    std::size_t maxConnections = 4096;
    std::size_t maxPerAddress = 32;
    // Seeds the handshake's sequence numbers; 0 takes a seed from the system.
    std::uint64_t seed = 0;
    // Where results the database refuses are kept until it takes them (none: in memory only), and
    // whether this server stores the ones an earlier run left there (one server of a process does).
    ResultJournal* journal = nullptr;
    bool replayJournal = false;
    // The bytes all connections of the process may have waiting to be written (a pool's threads share
    // it); past it the ones with the most waiting are hung up on.
    std::size_t outputBudgetBytes = 256 * 1024 * 1024;
};

struct ServerStats {
    std::uint64_t connections = 0;
    std::uint64_t messagesRead = 0; // frames taken off the connections, good or bad
    std::uint64_t movesRelayed = 0;
    std::uint64_t gamesFinished = 0;
    // Calls into the core while it was handling another (a link that delivered data from inside a send).
    // Always 0 when every link keeps to the PeerLink contract; the tests and the fuzz target check it.
    std::uint64_t nestedCalls = 0;
};

// How a connection comes to a server that did not accept it itself (a pool's front): the shared
// directory counted it already at the accept (it is let go of here all the same), and the user its
// login names was found there.
struct Arrival {
    bool admitted = false;
    std::optional<UserRecord> user;
};

// What a server shares with the others of its process (tables spread over threads): the directory, and
// how a call reaches this server's thread.
struct SharedPart {
    SharedDirectory& directory;
    SharedDirectory::Post post;
};

class ServerCore final : private TableHost {
public:
    // Alone in its process without `shared`; with it, the caps and one login per user hold across all
    // servers of the directory (their own caps in `options` are not used then).
    ServerCore(UserStore& store, ServerClock& clock, ServerLog& log, ServerOptions options,
               std::optional<SharedPart> shared = std::nullopt);
    ~ServerCore() override;
    ServerCore(const ServerCore&) = delete;
    ServerCore& operator=(const ServerCore&) = delete;

    // A new client from `address` (empty: not known); the link stays in use until Closed or until the
    // core closes it. 0 when the connection is refused (too many): the core does not touch the link,
    // and the caller hangs up.
    ConnectionId Open(PeerLink& link, const QString& peerName, const QHostAddress& address = {},
                      Arrival arrival = {});
    void Receive(ConnectionId id, std::span<const std::uint8_t> bytes);
    // The peer is gone; its link is not touched again. `why` is the link's reason for the log when it
    // ended the connection itself; otherwise the peer hung up. A link may say so from inside a call the core
    // made (a socket whose peer hung up can end while it is written to): then the core only notes it, and
    // acts on it once the event it is handling is done, so that no handler runs inside another and no
    // connection goes while a table walks its list.
    void Closed(ConnectionId id, const QString& why = {});
    // Checks silence, the server's keep-alives and kept seats, and writes kept results; the clock calls
    // it about once a second.
    void Tick();

    // The user logged in on another server of the directory: his connection here ends, as if the newer
    // login had come here.
    void LoggedInElsewhere(std::uint32_t userId, ConnectionId id);

    // A line for the server's log from the parts around the core (the listener).
    void Report(const QString& line) { Write(line); }

    const ServerStats& Stats() const { return m_stats; }
    const ServerOptions& Options() const { return m_options; }
    std::size_t ConnectionCount() const { return m_connections.size(); }
    std::size_t TableCount() const { return m_tables.size(); }
    // Results the database has not taken yet.
    std::size_t KeptResults() const { return m_keptResults.size(); }
    const Table* FindTable(std::int16_t number) const;
    // Called after each relayed move with the nanoseconds from the arrival of its bytes until the relay
    // was handed to every connection.
    void SetRelayObserver(std::function<void(std::int64_t)> observer) {
        m_relayObserver = std::move(observer);
    }

private:
    // TableHost
    std::vector<std::uint8_t> Frame(MessageType type, std::span<const std::uint8_t> body) override;
    void SendHandshake(Connection& connection) override;
    void Disconnect(Connection& connection, bool flush, const QString& why) override;
    void RemoveTable(Table& table) override;
    void KeepTableEnd(std::uint32_t userId, std::int16_t table, std::vector<std::uint8_t> end) override;
    // A player logging in to a table that ended while his line was down is told how it ended, as the
    // others were, and hung up on; true when he was.
    bool TellMissedEnd(Connection& connection, std::uint32_t userId, std::int16_t table);
    void MoveRelayed() override;
    void GameFinished() override { ++m_stats.gamesFinished; }
    std::optional<std::array<UserTotals, 2>> StoreResult(const FinishedGame& game) override;
    // Writes the kept results in order, as far as the database takes them.
    void StoreKeptResults();
    UserStore& Store() override { return m_store; }
    ServerLog& Log() override { return m_log; }
    const ServerClock& Clock() const override { return m_clock; }

    void HandleMessage(Connection& connection, const ClientMessage& message);
    void HandleLogin(Connection& connection, const ClientMessage& message);
    void RefuseLogin(Connection& connection, std::uint32_t userId, const QString& why);
    Connection* Find(ConnectionId id);
    void Write(const QString& line);
    // A connection whose peer is gone leaves its table and the core.
    void CloseNow(ConnectionId id);
    // When an event is handled: the ends reported meanwhile are acted on (each may report more), then
    // the objects let go of are destroyed.
    void FinishEvent();

    // Marks the handling of one event; only the outermost finishes it.
    class Entry {
    public:
        explicit Entry(ServerCore& core) : m_core(core) {
            if (m_core.m_depth++ > 0) {
                ++m_core.m_stats.nestedCalls;
            }
        }
        ~Entry() {
            if (m_core.m_depth == 1) {
                m_core.FinishEvent();
            }
            --m_core.m_depth;
        }
        Entry(const Entry&) = delete;
        Entry& operator=(const Entry&) = delete;

    private:
        ServerCore& m_core;
    };

    UserStore& m_store;
    ServerClock& m_clock;
    ServerLog& m_log;
    ServerOptions m_options;
    std::mt19937 m_random;
    std::int32_t m_sequence = 0; // of the server's messages; clients do not read it

    ConnectionId m_nextId = 1;
    std::map<ConnectionId, std::unique_ptr<Connection>> m_connections;
    std::map<std::int16_t, std::unique_ptr<Table>> m_tables;
    std::vector<std::unique_ptr<Connection>> m_deadConnections;
    std::vector<std::unique_ptr<Table>> m_deadTables;
    std::vector<ConnectionId> m_endedLinks; // reported while an event was being handled
    std::deque<FinishedGame> m_keptResults; // refused by the database, written when it takes them
    // Ends of tables missed by a player whose line was down (KeepTableEnd), oldest first; each is told
    // once, for twice the time a seat is kept (a table reconnects well within that), and at most
    // kMostMissedEnds are kept.
    struct MissedEnd {
        std::uint32_t userId = 0;
        std::int16_t table = 0;
        std::vector<std::uint8_t> end;
        std::int64_t untilMs = 0;
    };
    static constexpr std::size_t kMostMissedEnds = 1024;
    std::deque<MissedEnd> m_missedEnds;
    std::int64_t m_lastStoreAttemptMs = 0;
    std::int64_t m_stalledMs = 0; // the clock's stalls already logged
    int m_depth = 0;

    ServerStats m_stats;
    std::function<void(std::int64_t)> m_relayObserver;
    std::optional<SharedPart> m_shared;
    std::chrono::steady_clock::time_point m_receiveStart;
};

} // namespace tavlero::server
