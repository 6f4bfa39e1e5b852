#pragma once
// Big-endian field access on fixed wire records. Every access is bounds-checked: an offset outside the
// buffer writes nothing and reads 0, so a layout mistake can never touch memory beyond the record.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace tavlero {

class WireWriter {
public:
    explicit WireWriter(std::span<std::uint8_t> out) : m_out(out) {}

    void PutU16(std::size_t offset, std::uint16_t value);
    void PutI16(std::size_t offset, std::int16_t value) { PutU16(offset, static_cast<std::uint16_t>(value)); }
    void PutU32(std::size_t offset, std::uint32_t value);
    void PutI32(std::size_t offset, std::int32_t value) { PutU32(offset, static_cast<std::uint32_t>(value)); }
    // Writes a zero-terminated text into a field of `width` bytes, zero-padded. A text that does not fit
    // is shortened to width - 1 bytes without cutting a double-byte character in half.
    void PutText(std::size_t offset, std::size_t width, std::string_view text);
    void PutBytes(std::size_t offset, std::span<const std::uint8_t> bytes);

private:
    bool Fits(std::size_t offset, std::size_t width) const;
    std::span<std::uint8_t> m_out;
};

class WireReader {
public:
    explicit WireReader(std::span<const std::uint8_t> in) : m_in(in) {}

    std::uint16_t U16(std::size_t offset) const;
    std::int16_t I16(std::size_t offset) const { return static_cast<std::int16_t>(U16(offset)); }
    std::uint32_t U32(std::size_t offset) const;
    std::int32_t I32(std::size_t offset) const { return static_cast<std::int32_t>(U32(offset)); }
    // The text of a field of `width` bytes, up to its first zero byte; nullopt when the field holds no
    // zero byte (or lies outside the buffer).
    std::optional<std::string> Text(std::size_t offset, std::size_t width) const;

private:
    bool Fits(std::size_t offset, std::size_t width) const;
    std::span<const std::uint8_t> m_in;
};

// The longest prefix of `text` of at most `maxBytes` bytes that ends on a character boundary of GBK
// (a lead byte 0x81..0xFE takes the byte after it along).
std::string_view FitGbk(std::string_view text, std::size_t maxBytes);

} // namespace tavlero
