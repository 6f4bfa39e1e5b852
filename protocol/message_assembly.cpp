/*
 * Frames outgoing bytes as one contiguous buffer. Both paths refuse an oversized input first, then
 * encode the header and append the parts in wire order. The client path also computes a trailer;
 * header and trailer read the same const state, so framing never advances it.
 */
#include "protocol/message_assembly.h"

#include "protocol/integrity_trailer.h"
#include "protocol/protocol_state.h"

namespace tavlero {

Result<std::vector<std::uint8_t>>
AssembleClientMessage(MessageType type, std::span<const std::uint8_t> payload, const ProtocolState& state) {
    // The largest payload is 32767 - 49 = 32718 bytes; one more is refused.
    if (payload.size() > kMaxClientPayload) {
        return ProtocolError::kMessageTooLarge;
    }
    // The length counts the trailer too: a 10-byte payload gives 27 here and 59 bytes in all.
    const auto header = EncodeHeader(type, static_cast<std::uint32_t>(payload.size() + kTrailerSize), state);
    const auto trailer = ComputeTrailer(payload, state);
    std::vector<std::uint8_t> message;
    message.reserve(payload.size() + kFramingOverhead);
    message.insert(message.end(), header.begin(), header.end());
    message.insert(message.end(), payload.begin(), payload.end());
    message.insert(message.end(), trailer.begin(), trailer.end());
    return message;
}

Result<std::vector<std::uint8_t>> AssembleServerMessage(MessageType type, std::span<const std::uint8_t> body,
                                                        std::int32_t sequence,
                                                        const ProtocolSettings& settings) {
    if (body.size() > kMaxServerBody) {
        return ProtocolError::kMessageTooLarge;
    }
    // With no trailer, a 10-byte body gives length 10 and 42 bytes in all.
    const auto header = EncodeHeader(type, static_cast<std::uint32_t>(body.size()), sequence, settings);
    std::vector<std::uint8_t> message;
    message.reserve(body.size() + kHeaderSize);
    message.insert(message.end(), header.begin(), header.end());
    message.insert(message.end(), body.begin(), body.end());
    return message;
}

} // namespace tavlero
