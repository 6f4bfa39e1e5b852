#pragma once
// The chat format record the chat control and the lobby exchange: 44 bytes in the lobby's byte order
// (little-endian).
//   0 sender id (32)  4 second field (32)  8 font face (20 bytes, zero-padded)  28 colour (32)
//   32 font size (16)  34 five style values (16 each)
// Colours are in the desktop's layout (red in the low byte) unless a caller says otherwise.

#include "protocol/result.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace tavlero {

struct ChatFormat {
    static constexpr std::size_t kSize = 44;
    static constexpr std::size_t kFaceField = 20;
    static constexpr std::int32_t kNoticeColour = 255; // red in the desktop's layout

    std::uint32_t senderId = 0;
    std::uint32_t second = 0; // 0 in records the table makes
    std::string fontFace;     // GBK bytes
    std::int32_t colour = 0;
    std::int16_t fontSize = 9;
    std::array<std::int16_t, 5> style{};

    bool operator==(const ChatFormat&) const = default;

    // A face longer than its field is cut, with its zero byte, never inside a double-byte character.
    std::array<std::uint8_t, kSize> Encode() const;
    // Refuses anything but 44 bytes. A face field without its zero byte is read up to the field's end:
    // the record comes from the lobby and the control, and a name is all it holds.
    static Result<ChatFormat> Decode(std::span<const std::uint8_t> bytes);

    // "宋体", colour 0, size 9, no style.
    static ChatFormat Default();
    // Red and highlighted (the first two style values 1).
    static ChatFormat Notice();
};

// The desktop's colour layout (red in the low byte, blue in bits 16 to 23) to red-green-blue order (red in
// bits 16 to 23, blue in the low byte); the top byte is kept.
std::int32_t ToRgbOrder(std::int32_t desktopColour);

} // namespace tavlero
