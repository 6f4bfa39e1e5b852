/*
 * Turns a chat format record into its fixed 44-byte form and back, and builds the default and
 * notice formats. Encode and Decode share the offsets below and a matching pair of little-endian
 * helpers, so a change to the layout has to be made in both directions at once. The helpers do no
 * bounds checks; they rely on Encode's fixed array and on the size test that opens Decode.
 */
#include "companions/chat_format.h"

#include "platform/gbk.h"

#include <QString>

namespace tavlero {

namespace {

constexpr std::size_t kFaceOffset = 8;
constexpr std::size_t kColourOffset = 28;
constexpr std::size_t kSizeOffset = 32;
constexpr std::size_t kStyleOffset = 34;

void PutU32(std::span<std::uint8_t> out, std::size_t at, std::uint32_t v) {
    for (std::size_t i = 0; i < 4; ++i) {
        out[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
    }
}

void PutU16(std::span<std::uint8_t> out, std::size_t at, std::uint16_t v) {
    out[at] = static_cast<std::uint8_t>(v);
    out[at + 1] = static_cast<std::uint8_t>(v >> 8);
}

std::uint32_t U32(std::span<const std::uint8_t> in, std::size_t at) {
    std::uint32_t v = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        v |= static_cast<std::uint32_t>(in[at + i]) << (8 * i);
    }
    return v;
}

std::uint16_t U16(std::span<const std::uint8_t> in, std::size_t at) {
    return static_cast<std::uint16_t>(in[at] | (static_cast<unsigned>(in[at + 1]) << 8));
}

} // namespace

std::array<std::uint8_t, ChatFormat::kSize> ChatFormat::Encode() const {
    std::array<std::uint8_t, kSize> out{};
    const std::span<std::uint8_t> s(out);
    PutU32(s, 0, senderId);
    PutU32(s, 4, second);
    WriteFixedField(s.subspan(kFaceOffset, kFaceField), fontFace);
    PutU32(s, kColourOffset, static_cast<std::uint32_t>(colour));
    PutU16(s, kSizeOffset, static_cast<std::uint16_t>(fontSize));
    // Five 16-bit values from offset 34: the last starts at 34 + 2 * 4 = 42 and ends the record at
    // byte 44.
    for (std::size_t i = 0; i < style.size(); ++i) {
        PutU16(s, kStyleOffset + 2 * i, static_cast<std::uint16_t>(style[i]));
    }
    return out;
}

Result<ChatFormat> ChatFormat::Decode(std::span<const std::uint8_t> bytes) {
    if (bytes.size() != kSize) {
        return ProtocolError::kWrongSize;
    }
    ChatFormat f;
    f.senderId = U32(bytes, 0);
    f.second = U32(bytes, 4);
    f.fontFace = std::string(FixedFieldText(bytes.subspan(kFaceOffset, kFaceField)));
    f.colour = static_cast<std::int32_t>(U32(bytes, kColourOffset));
    // Read as unsigned and then cast, which keeps the sign: the bytes FF FF come back as -1.
    f.fontSize = static_cast<std::int16_t>(U16(bytes, kSizeOffset));
    for (std::size_t i = 0; i < f.style.size(); ++i) {
        f.style[i] = static_cast<std::int16_t>(U16(bytes, kStyleOffset + 2 * i));
    }
    return f;
}

ChatFormat ChatFormat::Default() {
    ChatFormat f;
    f.fontFace = ToGbk(QStringLiteral("宋体"));
    return f;
}

ChatFormat ChatFormat::Notice() {
    ChatFormat f = Default();
    f.colour = kNoticeColour;
    f.style[0] = 1;
    f.style[1] = 1;
    return f;
}

// Swaps the lowest and third bytes and leaves green where it is: kNoticeColour, 255, becomes
// 0x00FF0000. Applying it twice gives the first value back. The work is done unsigned so that the
// right shifts bring in no sign bits.
std::int32_t ToRgbOrder(std::int32_t desktopColour) {
    const auto c = static_cast<std::uint32_t>(desktopColour);
    const std::uint32_t red = c & 0xFFu;
    const std::uint32_t green = (c >> 8) & 0xFFu;
    const std::uint32_t blue = (c >> 16) & 0xFFu;
    return static_cast<std::int32_t>((c & 0xFF000000u) | (red << 16) | (green << 8) | blue);
}

} // namespace tavlero
