#pragma once
// Magic actions and the avatar show. Texts are GBK bytes, zero-terminated inside their field; a field
// without its zero byte is refused on decode, and a text too long for its field is shortened on encode
// without cutting a double-byte character.

#include "protocol/result.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace tavlero {

// 3040, 228 bytes.
struct MagicActionRecord {
    static constexpr std::size_t kSize = 228;
    static constexpr std::size_t kTextField = 200; // so at most 199 bytes of text
    std::int16_t randomNumber = 0;                 // 0 .. 32767, chosen by the sender
    std::int32_t typeIndex = 0;
    std::int32_t actionId = 0;
    std::int16_t zero12 = 0;
    std::uint32_t senderId = 0;
    std::uint32_t receiverId = 0; // 0: everybody
    std::int16_t zero24 = 0;
    // Offset 26 carries the text's byte length: written from `text`, not kept on decode.
    std::string text;

    bool operator==(const MagicActionRecord&) const = default;
    std::array<std::uint8_t, kSize> Encode() const;
    static Result<MagicActionRecord> Decode(std::span<const std::uint8_t> body);
};

// 3041, 20 bytes; only the reason is read by the table. The server fills the rest with the failed
// action's sender and ids.
struct MagicActionFailure {
    static constexpr std::size_t kSize = 20;
    std::int16_t unread0 = 0;
    std::int32_t senderId = 0;
    std::int32_t typeIndex = 0;
    std::int32_t actionId = 0;
    std::int32_t reason = 0;

    bool operator==(const MagicActionFailure&) const = default;
    std::array<std::uint8_t, kSize> Encode() const;
    static Result<MagicActionFailure> Decode(std::span<const std::uint8_t> body);
};

// One entry of 3110 / 3111, 176 bytes.
struct AvatarEntry {
    static constexpr std::size_t kSize = 176;
    static constexpr std::size_t kTextField = 72;
    std::uint32_t personId = 0;
    std::array<std::int32_t, 5> numbers{};
    std::int16_t number24 = 0;
    std::string text;
    std::int16_t number98 = 0;
    std::string fileName;  // in the avatar folder
    std::int16_t kind = 0; // 1 a movie, any other value a picture

    bool operator==(const AvatarEntry&) const = default;
    std::array<std::uint8_t, kSize> Encode() const;
    static Result<AvatarEntry> Decode(std::span<const std::uint8_t> body);
};

} // namespace tavlero
