#pragma once
// A server's message in the envelope the frame's connection posts, decoded by the route table
// (tests/support/received.h); nothing for a body the route table refuses.

#include "protocol/connection/message_rev.h"
#include "tests/support/received.h"

#include <cstdint>
#include <optional>
#include <span>

namespace tavlero::test {

inline std::optional<CMessageRev> EnvelopeOf(MessageType type, std::span<const std::uint8_t> body) {
    auto record = DecodeServerRecord(type, body);
    if (!record) {
        return std::nullopt;
    }
    return CMessageRev(static_cast<std::int32_t>(body.size()), std::move(*record));
}

} // namespace tavlero::test
