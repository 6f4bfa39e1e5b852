#pragma once
// Reads what a server sends to a client, the way a table client reads it: a 32-byte header, then a body
// of the header's length without a trailer; after 661, 662 and 663 the fixed sizes 40, 18 and 28
// whatever the length says, and behind a 663 that announces N > 0 moves the N x 20 bytes of moves,
// handed on as the pseudo-message 10001. A header of length 0 has no body.
//
// A bad header digest or a body beyond the message bound stops the stream (the framing is lost):
// every later Feed answers kStreamFailed. Nothing is allocated beyond the bound, whatever a header says.

#include "protocol/message_header.h"
#include "protocol/protocol_settings.h"
#include "protocol/result.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace tavlero {

// What a client's receive path hands to the table's windows.
struct ServerMessage {
    MessageType type = 0;
    std::uint32_t length = 0;       // the header's length (28 or the moves' size for 663 / 10001)
    std::vector<std::uint8_t> body; // network order

    bool operator==(const ServerMessage&) const = default;
};

class ClientBoundReader {
public:
    explicit ClientBoundReader(const ProtocolSettings& settings);

    std::vector<Result<ServerMessage>> Feed(std::span<const std::uint8_t> bytes);
    void Reset();

    bool Failed() const { return m_failed; }
    std::size_t Pending() const { return m_buffer.size(); }

private:
    enum class Phase { kHeader, kBody, kRestoreMoves };

    ProtocolSettings m_settings;
    Phase m_phase = Phase::kHeader;
    std::size_t m_want = kHeaderSize;
    std::vector<std::uint8_t> m_buffer;
    MessageHeader m_header;
    bool m_failed = false;
};

} // namespace tavlero
