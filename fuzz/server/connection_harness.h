#pragma once
// A whole server core with three people around one table: the client under test in seat 0, an opponent
// in seat 1 and a watcher who comes when told. The harness speaks for all of them: it frames what each
// sends with a valid header digest, the sequence number his connection expects and a valid trailer, reads
// what the server sends back (the handshake among it), and may answer the reset and the settings of a
// game by itself as a client does, so that what a fuzzer chooses (which message, which body, when the
// clock moves, when a line breaks, when somebody logs in again) reaches the game and not only the framing.
// Virtual time, a private database, fixed protocol values and a fixed seed: the same calls always take
// the same path.

#include "protocol/client_bound_reader.h"
#include "protocol/connection_records.h"
#include "protocol/protocol_state.h"
#include "server/peer_link.h"
#include "server/server_clock.h"
#include "server/server_core.h"
#include "server/server_log.h"
#include "server/user_store.h"

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace tavlero::fuzz {

inline constexpr std::uint32_t kFuzzedUser = 1;
inline constexpr std::uint32_t kOpponent = 2;
inline constexpr std::uint32_t kWatcher = 3;
inline constexpr std::int16_t kTable = 1;

ProtocolSettings FuzzProtocol();

// One connection's end of the stream. Like a real socket it may end while the server writes to it: armed
// with EndAtSend(n), the n-th send from then on (from 1) reports the end to the core from inside Send,
// after the bytes. The core must not write to it or close it once it was told of the end.
class FuzzLink final : public server::PeerLink {
public:
    void Attach(server::ServerCore& core, server::ConnectionId id) {
        m_core = &core;
        m_id = id;
    }
    void EndAtSend(unsigned n) {
        m_endAt = n;
        m_sends = 0;
    }
    server::ConnectionId Id() const { return m_id; }

    void Send(std::span<const std::uint8_t> bytes) override;
    void Close(bool) override;

    std::vector<std::uint8_t> received;
    bool closed = false; // the core hung up
    bool gone = false;   // the core was told of the end

private:
    server::ServerCore* m_core = nullptr;
    server::ConnectionId m_id = 0;
    unsigned m_sends = 0;
    unsigned m_endAt = 0; // 0: never
};

struct HarnessOptions {
    // Who answers 601 with 602 and 606 with 626 by himself, as a client does.
    bool fuzzedAnswers = false;
    bool opponentAnswers = true;
    bool smallBoard = false;  // the table plays on the 8x8 board
    bool shortLimits = false; // short clocks and counted draws within a few moves
    // Each message reaches the core in pieces of this size (0: whole).
    std::size_t piece = 0;
    // Where the server's lines go; nowhere when not given.
    server::ServerLog* log = nullptr;
};

class ConnectionHarness {
public:
    enum Person : std::size_t { kFuzzed = 0, kOpponentPerson = 1, kWatcherPerson = 2 };
    static constexpr std::size_t kPeople = 3;

    // The opponent logs in, then the client under test: both are seated when this returns.
    explicit ConnectionHarness(const HarnessOptions& options = {});
    ~ConnectionHarness();
    ConnectionHarness(const ConnectionHarness&) = delete;
    ConnectionHarness& operator=(const ConnectionHarness&) = delete;

    // A message from the person's current connection, framed as his connection expects it.
    void Send(Person who, MessageType type, std::span<const std::uint8_t> payload);
    // The same, numbered as by a client that has not read the server's handshake yet (a chat line or a
    // quit sent right after the login): the initial sequence values.
    void SendEarly(Person who, MessageType type, std::span<const std::uint8_t> payload);
    // Bytes as they stand, into the person's current connection.
    void SendRaw(Person who, std::span<const std::uint8_t> bytes);
    // Whoever is to move plays the legal move with this number (modulo their count) and this clock;
    // false when no game is running or nobody sits in the seat to move.
    bool PlayLegalMove(std::size_t choice, std::int16_t clock);
    // The person logs in on a new connection; his older one stays open until the server says otherwise.
    void Login(Person who, const LoginRecord& login);
    // The login the person makes when nothing else is said: the fuzzed client and the opponent in their
    // seats, the watcher watching seat 0.
    static LoginRecord DefaultLogin(Person who);
    // The person's current connection ends, as a line that breaks.
    void Drop(Person who);
    // The person's current connection ends inside the n-th send to it from now on.
    void EndAtSend(Person who, unsigned n);
    void Advance(std::int64_t ms);
    // Lets the timers run out and hangs up every connection.
    void Finish();

    // What the server sent to the person's connections so far, all of them in order.
    std::vector<std::uint8_t> SentTo(Person who) const;
    const server::ServerCore& Core() const { return *m_core; }
    // Calls into the core while it handled another: never, whatever the links do.
    std::uint64_t NestedCalls() const { return m_core->Stats().nestedCalls; }

private:
    // One person: his connections one after another, the numbering of what he sends on the current one
    // and his reading of what comes to it.
    struct Client {
        Client();
        std::vector<std::unique_ptr<FuzzLink>> links; // the last is the current one
        ProtocolState state;
        ClientBoundReader reader;
        std::size_t read = 0;
        LoginRecord login;
        bool answers = false;
        FuzzLink* Current() const { return links.empty() ? nullptr : links.back().get(); }
    };

    void Deliver(Client& client, std::span<const std::uint8_t> bytes);
    // Everybody reads what came to him and answers what a client answers by himself; then the ends the
    // core caused are reported to it, as the event loop would after the call. Until nothing changes.
    void Settle();
    bool ReadAll();
    bool ReportClosings();

    HarnessOptions m_options;
    std::unique_ptr<server::UserStore> m_store;
    server::ManualServerClock m_clock;
    server::NullLog m_log;
    std::unique_ptr<server::ServerCore> m_core;
    std::array<Client, kPeople> m_clients;
};

} // namespace tavlero::fuzz
