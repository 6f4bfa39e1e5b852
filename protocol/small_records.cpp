/*
 * Encodes and decodes the small fixed records from one field table per record. Each table is a
 * generic lambda that calls `f` with a byte offset and a field, and the same table serves both
 * directions, so the two cannot drift apart.
 */
#include "protocol/small_records.h"

#include "protocol/record_layout.h"

namespace tavlero {

namespace {
// `auto& r` binds to a const record when encoding and to a writable one when decoding. Offsets
// step by 2 for 16-bit fields, and the last offset plus 2 must equal kSize: 2 + 2 = 4 here.
constexpr auto kSeatPair = [](auto& r, auto& f) {
    f(0, r.seat);
    f(2, r.value1);
};
constexpr auto kThreeValues = [](auto& r, auto& f) {
    f(0, r.seat);
    f(2, r.value1);
    f(4, r.value2);
};
constexpr auto kFourValues = [](auto& r, auto& f) {
    f(0, r.seat);
    f(2, r.value1);
    f(4, r.value2);
    f(6, r.value3);
};
} // namespace

std::array<std::uint8_t, SeatPair::kSize> SeatPair::Encode() const {
    return layout::EncodeFixed(*this, kSeatPair);
}
Result<SeatPair> SeatPair::Decode(std::span<const std::uint8_t> body) {
    return layout::DecodeFixed<SeatPair>(body, kSeatPair);
}

std::array<std::uint8_t, ThreeValues::kSize> ThreeValues::Encode() const {
    return layout::EncodeFixed(*this, kThreeValues);
}
Result<ThreeValues> ThreeValues::Decode(std::span<const std::uint8_t> body) {
    return layout::DecodeFixed<ThreeValues>(body, kThreeValues);
}

std::array<std::uint8_t, FourValues::kSize> FourValues::Encode() const {
    return layout::EncodeFixed(*this, kFourValues);
}
Result<FourValues> FourValues::Decode(std::span<const std::uint8_t> body) {
    return layout::DecodeFixed<FourValues>(body, kFourValues);
}

} // namespace tavlero
