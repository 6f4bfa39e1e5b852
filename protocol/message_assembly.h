#pragma once
// Whole messages ready for the socket control.
//
// A client's message is header + payload + trailer: n + 49 bytes, the header's length n + 17, the header
// sequence and the trailer both from the current state. A server's message is header + body, the length
// the body size, no trailer.

#include "protocol/message_header.h"
#include "protocol/protocol_settings.h"
#include "protocol/result.h"

#include <cstdint>
#include <span>
#include <vector>

namespace tavlero {

class ProtocolState;

// Frames a payload with the state as it is (the caller has already called AdvanceForSend).
// kMessageTooLarge when the whole message would exceed 32767 bytes.
Result<std::vector<std::uint8_t>>
AssembleClientMessage(MessageType type, std::span<const std::uint8_t> payload, const ProtocolState& state);

// A message from the server to a client; `sequence` goes into the header (clients do not read it).
// kMessageTooLarge when the whole message would exceed 32767 bytes.
Result<std::vector<std::uint8_t>> AssembleServerMessage(MessageType type, std::span<const std::uint8_t> body,
                                                        std::int32_t sequence,
                                                        const ProtocolSettings& settings);

} // namespace tavlero
