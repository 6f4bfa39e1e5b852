#pragma once
// One client connection's byte stream into a whole server core, with an opponent already seated at the
// table who answers the start of every game, so that the stream can reach the game and not only the
// login. Virtual time, a private database, fixed protocol values and a fixed seed: the same bytes always
// take the same path.

#include "protocol/client_bound_reader.h"
#include "protocol/protocol_state.h"
#include "server/peer_link.h"
#include "server/server_clock.h"
#include "server/server_core.h"
#include "server/server_log.h"
#include "server/user_store.h"

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace tavlero::fuzz {

inline constexpr std::uint32_t kFuzzedUser = 1;
inline constexpr std::uint32_t kOpponent = 2;
inline constexpr std::int16_t kTable = 1;

ProtocolSettings FuzzProtocol();

// A client's end of the stream. Like a real socket it may end while the server writes to it: armed with
// EndAtSend(n), the n-th send (from 1) reports the end to the core from inside Send, after the bytes.
class FuzzLink final : public server::PeerLink {
public:
    void Attach(server::ServerCore& core, server::ConnectionId id) {
        m_core = &core;
        m_id = id;
    }
    void EndAtSend(unsigned n) { m_endAt = n; }

    void Send(std::span<const std::uint8_t> bytes) override;
    void Close(bool) override { closed = true; }

    std::vector<std::uint8_t> received;
    bool closed = false;
    bool gone = false; // the core was told of the end

private:
    server::ServerCore* m_core = nullptr;
    server::ConnectionId m_id = 0;
    unsigned m_sends = 0;
    unsigned m_endAt = 0; // 0: never
};

class ConnectionHarness {
public:
    // The links end inside their n-th send (0: only when the harness hangs up).
    explicit ConnectionHarness(unsigned fuzzedEndsAt = 0, unsigned opponentEndsAt = 0);
    ~ConnectionHarness();

    // Bytes from the connection under test; the opponent answers whatever they caused.
    void Feed(std::span<const std::uint8_t> bytes);
    // Lets the timers run out and hangs up both connections.
    void Finish();
    // What the server sent to the connection under test so far.
    const std::vector<std::uint8_t>& SentToFuzzed() const { return m_fuzzedLink.received; }
    // Calls into the core while it handled another: never, whatever the links do.
    std::uint64_t NestedCalls() const { return m_core->Stats().nestedCalls; }

private:
    void OpponentSend(MessageType type, std::span<const std::uint8_t> payload);
    void OpponentReads();
    void ReportClosings();

    std::unique_ptr<server::UserStore> m_store;
    server::ManualServerClock m_clock;
    server::NullLog m_log;
    std::unique_ptr<server::ServerCore> m_core;

    FuzzLink m_opponentLink;
    server::ConnectionId m_opponentId = 0;
    ProtocolState m_opponentState;
    ClientBoundReader m_opponentReader;
    std::size_t m_opponentRead = 0;

    FuzzLink m_fuzzedLink;
    server::ConnectionId m_fuzzedId = 0;
};

} // namespace tavlero::fuzz
