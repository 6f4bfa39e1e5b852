#pragma once
// A move on the wire (631, and each entry behind 621 and 663), 20 bytes:
//   0 route index  2 side  4 piece kind  6 reserved  8 from (32)  12 to (32)  16 clock  18 move number

#include "protocol/result.h"
#include "rules/move_record.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace tavlero {

struct MoveWireRecord {
    static constexpr std::size_t kSize = 20;
    MoveRecord move;

    bool operator==(const MoveWireRecord&) const = default;
    std::array<std::uint8_t, kSize> Encode() const;
    static Result<MoveWireRecord> Decode(std::span<const std::uint8_t> body);
};

} // namespace tavlero
