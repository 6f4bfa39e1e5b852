#pragma once
// The server's side of a client connection: bytes as they arrive, in any split, become whole checked
// messages. Each message must carry a valid header digest, a length between 17 and the message bound,
// and a trailer made with the sequence numbers this reader expects.
//
// Errors that keep the framing intact (a wrong trailer or sequence number) refuse that one message and
// reading goes on with the next; errors that lose it (a bad header digest, a length out of range) stop
// the stream: every later Feed answers kStreamFailed and keeps nothing.

#include "protocol/message_header.h"
#include "protocol/protocol_settings.h"
#include "protocol/result.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace tavlero {

struct ClientMessage {
    MessageHeader header;              // as received; length counts the trailer
    std::vector<std::uint8_t> payload; // the record, still in network order, trailer removed

    bool operator==(const ClientMessage&) const = default;
};

class FrameReader {
public:
    // Expects the initial sequence values of `settings` until told of a handshake.
    explicit FrameReader(const ProtocolSettings& settings);

    // The server has sent its handshake with these values. Messages the client sent before it saw the
    // handshake still carry the initial values and are accepted until the first message numbered
    // client + 1 arrives; from then on each message must carry the next number.
    void ExpectHandshake(std::int32_t sequenceClient, std::int32_t sequenceComm);
    // Back to the initial values (a new connection).
    void Reset();

    // Appends bytes and returns every message (or refusal) they complete, in order.
    std::vector<Result<ClientMessage>> Feed(std::span<const std::uint8_t> bytes);

    bool Failed() const { return m_failed; }
    // Bytes held of a message not yet complete.
    std::size_t Pending() const { return m_buffer.size(); }
    // The sequence number the next numbered message must carry.
    std::int32_t NextExpectedSequence() const;

private:
    Result<ClientMessage> TakeMessage(const MessageHeader& header);

    ProtocolSettings m_settings;
    std::vector<std::uint8_t> m_buffer; // the header and body of the message being read
    bool m_haveHeader = false;
    MessageHeader m_header;
    bool m_failed = false;

    bool m_handshake = false;  // ExpectHandshake was called
    bool m_numbered = false;   // a message with a post-handshake number has arrived
    std::int32_t m_lastClient; // after the handshake: the number of the last accepted message
    std::int32_t m_comm;
};

} // namespace tavlero
