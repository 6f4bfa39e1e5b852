#pragma once
// Reads what a server sends to a client, the one way every client here reads it (the table's frame, the
// bot, the test peers): a 32-byte header, then a body without a trailer, sized by the message catalogue's
// read rule for its type (message_catalogue.h). Mostly that is the header's length; 661, 662 and 3010 are
// read as their fixed records, and 663 as its 28-byte record followed by the N x 20 bytes of moves it
// announces, handed on as the pseudo-message 10001. A header of length 0 has no body.
//
// The stream is lost, and every later Feed answers kStreamFailed until Reset, when a header's digest is
// wrong (unless a handler for that is set: the table reports it and reads on), when a body would pass the
// message bound (a whole message is at most 32767 bytes, so a body at most 32735), when a fixed-read
// message announces another length, or when a 663's length counts neither its record alone nor its record
// and all its moves. Nothing is allocated beyond the bound, whatever a header says.
//
// Bytes may come in any split. A caller that reads in steps (a socket control that delivers exactly what
// it was asked for) asks for Want() bytes each time.

#include "protocol/message_header.h"
#include "protocol/protocol_settings.h"
#include "protocol/result.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

namespace tavlero {

// What a client's receive path hands to the table's windows.
struct ServerMessage {
    MessageType type = 0;
    std::uint32_t length = 0;       // the header's length (28 for 663, the moves' size for 10001)
    std::vector<std::uint8_t> body; // network order

    bool operator==(const ServerMessage&) const = default;
};

class ClientBoundReader {
public:
    explicit ClientBoundReader(const ProtocolSettings& settings);

    // Called with a header whose digest is wrong; the header is then read as it stands. Without a
    // handler such a header loses the stream.
    void OnBadDigest(std::function<void(const MessageHeader&)> handler) {
        m_onBadDigest = std::move(handler);
    }

    std::vector<Result<ServerMessage>> Feed(std::span<const std::uint8_t> bytes);
    // Back to reading a header (a new connection).
    void Reset();
    // The shared values the next header is checked with.
    void UseSettings(const ProtocolSettings& settings) { m_settings = settings; }

    bool Failed() const { return m_failed; }
    bool ExpectsHeader() const { return m_phase == Step::kHeader; }
    // The bytes the current step needs in all (32 for a header) and how many of them are held.
    std::size_t Want() const { return m_want; }
    std::size_t Pending() const { return m_buffer.size(); }
    // The header read last.
    const MessageHeader& CurrentHeader() const { return m_header; }

private:
    enum class Step { kHeader, kBody, kRestoreMoves };

    // Each answers what the step produced, if anything, and sets up the next step.
    std::optional<Result<ServerMessage>> TakeHeader();
    std::optional<Result<ServerMessage>> TakeBody();
    ServerMessage TakeMoves();
    Result<ServerMessage> Fail(ProtocolError error);
    void ExpectHeader();

    ProtocolSettings m_settings;
    std::function<void(const MessageHeader&)> m_onBadDigest;
    Step m_phase = Step::kHeader;
    std::size_t m_want = kHeaderSize;
    std::vector<std::uint8_t> m_buffer;
    MessageHeader m_header;
    bool m_failed = false;
};

} // namespace tavlero
