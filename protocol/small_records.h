#pragma once
// The small game records: two, three or four 16-bit values at offsets 0, 2, 4, 6. What each value means
// depends on the message:
//   SeatPair     602 626 (seat, 1)  616 (requester, next seat)  623 (answerer, agree)
//                627 (first-move seat, -)  3045 (seat, level)
//   ThreeValues  617 (answerer, agree, new first-move seat)  636 (requester, count, third)
//                641 (offerer, move number, 0)  642 (answerer, move number, agree)
//                646 (requester, move number, exit flag)  601 looped back offline (not read)
//   FourValues   637 (requester, count, third, agree)  647 (answerer, move number, agree, 0)
//                651 (sender, result kind, seat, reason)
// Every record type has a fixed kSize, Encode (host values to exactly kSize bytes in network order)
// and Decode (refuses a body of any other size).

#include "protocol/result.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace tavlero {

struct SeatPair {
    static constexpr std::size_t kSize = 4;
    std::int16_t seat = 0;
    std::int16_t value1 = 0;

    bool operator==(const SeatPair&) const = default;
    std::array<std::uint8_t, kSize> Encode() const;
    static Result<SeatPair> Decode(std::span<const std::uint8_t> body);
};

struct ThreeValues {
    static constexpr std::size_t kSize = 6;
    std::int16_t seat = 0;
    std::int16_t value1 = 0;
    std::int16_t value2 = 0;

    bool operator==(const ThreeValues&) const = default;
    std::array<std::uint8_t, kSize> Encode() const;
    static Result<ThreeValues> Decode(std::span<const std::uint8_t> body);
};

struct FourValues {
    static constexpr std::size_t kSize = 8;
    std::int16_t seat = 0;
    std::int16_t value1 = 0;
    std::int16_t value2 = 0;
    std::int16_t value3 = 0;

    bool operator==(const FourValues&) const = default;
    std::array<std::uint8_t, kSize> Encode() const;
    static Result<FourValues> Decode(std::span<const std::uint8_t> body);
};

} // namespace tavlero
