/*
 * Describes three records as lists of offset and field. Encoding and decoding run the same list,
 * so an offset changed there changes in both directions.
 */
#include "protocol/action_records.h"

#include "protocol/record_layout.h"

namespace tavlero {

namespace {
constexpr std::size_t kMagicTextOffset = 28;
constexpr std::size_t kMagicLengthOffset = 26;

constexpr auto kMagicAction = [](auto& r, auto& f) {
    f(0, r.randomNumber);
    f(4, r.typeIndex);
    f(8, r.actionId);
    f(12, r.zero12);
    f(16, r.senderId);
    f(20, r.receiverId);
    f(24, r.zero24);
    // The text takes bytes 28 to 227, the rest of the 228-byte record.
    f.Text(kMagicTextOffset, MagicActionRecord::kTextField, r.text);
};
constexpr auto kMagicFailure = [](auto& r, auto& f) {
    f(0, r.unread0);
    f(4, r.senderId);
    f(8, r.typeIndex);
    f(12, r.actionId);
    f(16, r.reason);
};
constexpr auto kAvatarEntry = [](auto& r, auto& f) {
    f(0, r.personId);
    for (std::size_t i = 0; i < r.numbers.size(); ++i) {
        // The five numbers land at 4, 8, 12, 16 and 20, ending where number24 starts.
        f(4 + 4 * i, r.numbers[i]);
    }
    f(24, r.number24);
    f.Text(26, AvatarEntry::kTextField, r.text);
    f(98, r.number98);
    f.Text(100, AvatarEntry::kTextField, r.fileName);
    f(172, r.kind);
};
} // namespace

std::array<std::uint8_t, MagicActionRecord::kSize> MagicActionRecord::Encode() const {
    auto out = layout::EncodeFixed(*this, kMagicAction);
    // The length field tells the bytes actually written, after shortening.
    const auto written = FitGbk(text.substr(0, text.find('\0')), kTextField - 1).size();
    // The length is not in kMagicAction, so Decode passes over it. It counts the text up to its
    // first zero byte, cut to at most 199 bytes.
    WireWriter(out).PutI16(kMagicLengthOffset, static_cast<std::int16_t>(written));
    return out;
}
Result<MagicActionRecord> MagicActionRecord::Decode(std::span<const std::uint8_t> body) {
    return layout::DecodeFixed<MagicActionRecord>(body, kMagicAction);
}

TAVLERO_FIXED_RECORD(MagicActionFailure, kMagicFailure)
TAVLERO_FIXED_RECORD(AvatarEntry, kAvatarEntry)

} // namespace tavlero
