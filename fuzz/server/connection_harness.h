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

class FuzzLink final : public server::PeerLink {
public:
    void Send(std::span<const std::uint8_t> bytes) override {
        received.insert(received.end(), bytes.begin(), bytes.end());
    }
    void Close(bool) override { closed = true; }
    std::vector<std::uint8_t> received;
    bool closed = false;
};

class ConnectionHarness {
public:
    ConnectionHarness();
    ~ConnectionHarness();

    // Bytes from the connection under test; the opponent answers whatever they caused.
    void Feed(std::span<const std::uint8_t> bytes);
    // Lets the timers run out and hangs up both connections.
    void Finish();
    // What the server sent to the connection under test so far.
    const std::vector<std::uint8_t>& SentToFuzzed() const { return m_fuzzedLink.received; }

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
    bool m_opponentGone = false;
    ProtocolState m_opponentState;
    ClientBoundReader m_opponentReader;
    std::size_t m_opponentRead = 0;

    FuzzLink m_fuzzedLink;
    server::ConnectionId m_fuzzedId = 0;
    bool m_fuzzedGone = false;
};

} // namespace tavlero::fuzz
