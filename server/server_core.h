#pragma once
// The game server without its sockets: connections come in as byte streams through PeerLink, messages are
// read and checked with the shared framing, logins are checked against the user store and every logged
// in connection is routed to its table. Single-threaded: all calls come from one event loop.

#include "protocol/protocol_settings.h"
#include "server/connection.h"
#include "server/table.h"
#include "server/table_host.h"
#include "server/table_settings.h"

#include <QString>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <span>
#include <vector>

namespace tavlero::server {

class ServerClock;
class ServerLog;
class UserStore;

struct ServerOptions {
    ProtocolSettings protocol = ProtocolSettings::Defaults();
    TableSettingsBook tables;
    TableLimits limits;
    std::int64_t silenceMs = 90000; // a connection that sends nothing this long is dropped
    // Seeds the handshake's sequence numbers; 0 takes a seed from the system.
    std::uint64_t seed = 0;
};

struct ServerStats {
    std::uint64_t connections = 0;
    std::uint64_t movesRelayed = 0;
    std::uint64_t gamesFinished = 0;
    // Calls into the core while it was handling another (a link that delivered data from inside a send).
    // Always 0 when every link keeps to the PeerLink contract; the tests and the fuzz target check it.
    std::uint64_t nestedCalls = 0;
};

class ServerCore final : private TableHost {
public:
    ServerCore(UserStore& store, ServerClock& clock, ServerLog& log, ServerOptions options);
    ~ServerCore() override;
    ServerCore(const ServerCore&) = delete;
    ServerCore& operator=(const ServerCore&) = delete;

    // A new client; the link stays in use until Closed or until the core closes it.
    ConnectionId Open(PeerLink& link, const QString& peerName);
    void Receive(ConnectionId id, std::span<const std::uint8_t> bytes);
    // The peer is gone; its link is not touched again. A link may say so from inside a call the core made
    // (a socket whose peer hung up can end while it is written to): then the core only notes it, and
    // acts on it once the event it is handling is done, so that no handler runs inside another and no
    // connection goes while a table walks its list.
    void Closed(ConnectionId id);
    // Checks silence and kept seats; the clock calls it about once a second.
    void Tick();

    const ServerStats& Stats() const { return m_stats; }
    std::size_t ConnectionCount() const { return m_connections.size(); }
    std::size_t TableCount() const { return m_tables.size(); }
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
    void Disconnect(Connection& connection, bool flush) override;
    void RemoveTable(Table& table) override;
    void MoveRelayed() override;
    void GameFinished() override { ++m_stats.gamesFinished; }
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
    int m_depth = 0;

    ServerStats m_stats;
    std::function<void(std::int64_t)> m_relayObserver;
    std::chrono::steady_clock::time_point m_receiveStart;
};

} // namespace tavlero::server
