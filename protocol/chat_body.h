#pragma once
// The in-table chat line (3021, and 3009 before the handshake): 48 bytes, then the text and its zero
// byte, n + 49 bytes in all.
//   0 sender id (32)  4 seatno  6 watchno  8 font face (20 bytes)  28 colour (32)  32 font size
//   34 five style values  44 text length n  46 not set  48 text, zero

#include "protocol/result.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace tavlero {

struct ChatBody {
    static constexpr std::size_t kFixedSize = 48;
    static constexpr std::size_t kFaceField = 20;
    static constexpr std::size_t kMaxText = 400;

    std::uint32_t senderId = 0;
    std::int16_t seatno = 0;
    std::int16_t watchno = 0; // -1 for a seated player
    std::string fontFace;     // GBK bytes
    std::int32_t colour = 0;
    std::int16_t fontSize = 9;
    std::array<std::int16_t, 5> style{};
    std::string text; // GBK bytes, no zero byte inside

    bool operator==(const ChatBody&) const = default;

    // A text longer than 400 bytes is shortened to 400 without cutting a double-byte character; a zero
    // byte inside the text ends it.
    std::vector<std::uint8_t> Encode() const;
    // Refuses a body shorter than 49 bytes, a text length above 400 or disagreeing with the body size
    // (kWrongSize), and a text that is not followed by its zero byte or holds a zero byte inside
    // (kMissingTerminator).
    static Result<ChatBody> Decode(std::span<const std::uint8_t> body);
    // A received line, read as a table reads it: the body's last byte counts as its zero byte whatever
    // it holds, the text is what comes before it up to a zero byte, and the length field is not
    // trusted. Refuses only a body too short for the head and one byte (kWrongSize).
    static Result<ChatBody> Read(std::span<const std::uint8_t> body);
};

} // namespace tavlero
