/*
 * Builds and verifies the 32-byte message header. Encoding writes the fields into a zeroed buffer
 * and then hashes that buffer; checking hashes the received bytes the same way, so both ends must
 * hold the same digestText. DecodeCheckedHeader joins the steps for raw input: size, digest, and
 * only then the fields.
 */
#include "protocol/message_header.h"

#include "protocol/md5_checksum.h"
#include "protocol/protocol_state.h"
#include "protocol/wire_io.h"

#include <algorithm>

namespace tavlero {

namespace {

constexpr std::size_t kDigestOffset = 12;

// Type (0-1), length and sequence (4-11), then the shared text: the reserved bytes stay outside.
Md5Digest HeaderDigest(std::span<const std::uint8_t, kHeaderSize> bytes, const ProtocolSettings& settings) {
    // With a four-character text the hash covers 2 + 8 + 4 = 14 bytes; the order of the Add calls
    // is part of the format.
    CMD5Checksum md5;
    md5.Add(bytes.subspan(0, 2));
    md5.Add(bytes.subspan(4, 8));
    md5.Add(std::span(reinterpret_cast<const std::uint8_t*>(settings.digestText.data()),
                      settings.digestText.size()));
    return md5.Finish();
}

} // namespace

HeaderBytes EncodeHeader(MessageType type, std::uint32_t length, std::int32_t sequence,
                         const ProtocolSettings& settings) {
    HeaderBytes bytes{};
    WireWriter out(bytes);
    out.PutU16(0, type);
    out.PutU32(4, length);
    out.PutI32(8, sequence);
    // Must follow the three Put calls, because the digest is taken from the bytes they wrote.
    const Md5Digest digest = HeaderDigest(bytes, settings);
    out.PutBytes(kDigestOffset, digest);
    return bytes;
}

// Only reads the state, so the sequence number must already be the one meant for this message.
HeaderBytes EncodeHeader(MessageType type, std::uint32_t length, const ProtocolState& state) {
    return EncodeHeader(type, length, state.m_nSequence_Client, state.Settings());
}

bool CheckHeader(std::span<const std::uint8_t, kHeaderSize> bytes, const ProtocolSettings& settings) {
    const Md5Digest digest = HeaderDigest(bytes, settings);
    return std::equal(digest.begin(), digest.end(), bytes.begin() + kDigestOffset);
}

MessageHeader DecodeHeader(std::span<const std::uint8_t, kHeaderSize> bytes) {
    const WireReader in(bytes);
    return {in.U16(0), in.U32(4), in.I32(8)};
}

Result<MessageHeader> DecodeCheckedHeader(std::span<const std::uint8_t> bytes,
                                          const ProtocolSettings& settings) {
    if (bytes.size() != kHeaderSize) {
        return ProtocolError::kWrongSize;
    }
    // first<kHeaderSize>() needs at least 32 bytes, which the size check above ensures.
    const auto fixed = bytes.first<kHeaderSize>();
    if (!CheckHeader(fixed, settings)) {
        return ProtocolError::kBadHeaderDigest;
    }
    return DecodeHeader(fixed);
}

} // namespace tavlero
