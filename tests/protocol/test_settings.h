#pragma once
// Shared values for the protocol tests. They are deliberately not the built-in defaults, so a test never
// depends on (or repeats) those.

#include "protocol/protocol_settings.h"
#include "protocol/wire_io.h"

#include <cstdint>
#include <span>
#include <vector>

namespace tavlero::test {

inline ProtocolSettings TestSettings() {
    ProtocolSettings s;
    s.digestText = {'k', '3', 'P', 'z'};
    s.trailerConstant = 0xA1B2C3D4u;
    s.clientSequence = 1000;
    s.commSequence = -2000;
    return s;
}

inline std::vector<std::uint8_t> BigEndian32(std::int32_t value) {
    std::vector<std::uint8_t> out(4);
    WireWriter(out).PutI32(0, value);
    return out;
}

inline std::vector<std::uint8_t> Concat(std::initializer_list<std::span<const std::uint8_t>> parts) {
    std::vector<std::uint8_t> out;
    for (auto part : parts) {
        out.insert(out.end(), part.begin(), part.end());
    }
    return out;
}

} // namespace tavlero::test
