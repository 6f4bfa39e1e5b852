#pragma once
// The 32-byte header in front of every message:
//   0 type (16)  2 reserved  4 length (32)  8 sequence (32)  12 digest (16 bytes)  28 reserved
// The digest is MD5 over bytes 0-1, 4-11 and the shared four-character text, so the reserved bytes
// stay outside it.

#include "protocol/message_types.h"
#include "protocol/protocol_settings.h"
#include "protocol/result.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace tavlero {

class ProtocolState;

inline constexpr std::size_t kHeaderSize = 32;
inline constexpr std::size_t kTrailerSize = 17;
// Header and trailer around a client's payload.
inline constexpr std::size_t kFramingOverhead = kHeaderSize + kTrailerSize;
// The socket control takes the byte count as a signed 16-bit value.
inline constexpr std::size_t kMaxMessageSize = 32767;
inline constexpr std::size_t kMaxClientPayload = kMaxMessageSize - kFramingOverhead;
inline constexpr std::size_t kMaxServerBody = kMaxMessageSize - kHeaderSize;

using HeaderBytes = std::array<std::uint8_t, kHeaderSize>;

struct MessageHeader {
    MessageType type = 0;
    std::uint32_t length = 0; // bytes behind the header (a client's trailer included)
    std::int32_t sequence = 0;

    bool operator==(const MessageHeader&) const = default;
};

// Encodes type, length and the given sequence number with its digest; reserved bytes are 0.
HeaderBytes EncodeHeader(MessageType type, std::uint32_t length, std::int32_t sequence,
                         const ProtocolSettings& settings);
// The client's form: the sequence field takes the state's current m_nSequence_Client.
HeaderBytes EncodeHeader(MessageType type, std::uint32_t length, const ProtocolState& state);

// True when bytes 12-27 hold the digest of bytes 0-1, 4-11 and the shared text. Does not decode.
bool CheckHeader(std::span<const std::uint8_t, kHeaderSize> bytes, const ProtocolSettings& settings);

// Type, length and sequence from network order; no digest check.
MessageHeader DecodeHeader(std::span<const std::uint8_t, kHeaderSize> bytes);

// CheckHeader and DecodeHeader for a buffer of any size: kWrongSize unless it holds 32 bytes,
// kBadHeaderDigest when the digest does not match.
Result<MessageHeader> DecodeCheckedHeader(std::span<const std::uint8_t> bytes,
                                          const ProtocolSettings& settings);

} // namespace tavlero
