/*
 * Stores and loads integers, text and raw bytes at fixed offsets of a caller's buffer, most
 * significant byte first. Each access passes its whole width to Fits before touching a byte, so a
 * refused write leaves the field exactly as it was. Reader and writer hold only a span, so the
 * buffer must outlive them. PutText shortens its text through FitGbk, and Text reads such a field
 * back up to the terminator.
 */
#include "protocol/wire_io.h"

#include <algorithm>

namespace tavlero {

bool WireWriter::Fits(std::size_t offset, std::size_t width) const {
    // The first test keeps the subtraction from wrapping; offset + width could overflow for a huge
    // offset and pass.
    return offset <= m_out.size() && width <= m_out.size() - offset;
}

void WireWriter::PutU16(std::size_t offset, std::uint16_t value) {
    if (!Fits(offset, 2)) {
        return;
    }
    m_out[offset] = static_cast<std::uint8_t>(value >> 8);
    m_out[offset + 1] = static_cast<std::uint8_t>(value);
}

void WireWriter::PutU32(std::size_t offset, std::uint32_t value) {
    if (!Fits(offset, 4)) {
        return;
    }
    m_out[offset] = static_cast<std::uint8_t>(value >> 24);
    m_out[offset + 1] = static_cast<std::uint8_t>(value >> 16);
    m_out[offset + 2] = static_cast<std::uint8_t>(value >> 8);
    m_out[offset + 3] = static_cast<std::uint8_t>(value);
}

void WireWriter::PutText(std::size_t offset, std::size_t width, std::string_view text) {
    if (width == 0 || !Fits(offset, width)) {
        return;
    }
    // One byte stays reserved, so the field always ends in a zero that Text can find.
    const std::string_view fitted = FitGbk(text, width - 1);
    auto field = m_out.subspan(offset, width);
    std::fill(field.begin(), field.end(), std::uint8_t{0});
    std::copy(fitted.begin(), fitted.end(), field.begin());
}

void WireWriter::PutBytes(std::size_t offset, std::span<const std::uint8_t> bytes) {
    if (!Fits(offset, bytes.size())) {
        return;
    }
    std::copy(bytes.begin(), bytes.end(), m_out.begin() + static_cast<std::ptrdiff_t>(offset));
}

bool WireReader::Fits(std::size_t offset, std::size_t width) const {
    return offset <= m_in.size() && width <= m_in.size() - offset;
}

std::uint16_t WireReader::U16(std::size_t offset) const {
    if (!Fits(offset, 2)) {
        return 0;
    }
    return static_cast<std::uint16_t>((m_in[offset] << 8) | m_in[offset + 1]);
}

std::uint32_t WireReader::U32(std::size_t offset) const {
    if (!Fits(offset, 4)) {
        return 0;
    }
    return (std::uint32_t{m_in[offset]} << 24) | (std::uint32_t{m_in[offset + 1]} << 16) |
           (std::uint32_t{m_in[offset + 2]} << 8) | std::uint32_t{m_in[offset + 3]};
}

std::optional<std::string> WireReader::Text(std::size_t offset, std::size_t width) const {
    if (!Fits(offset, width)) {
        return std::nullopt;
    }
    const auto field = m_in.subspan(offset, width);
    const auto zero = std::find(field.begin(), field.end(), std::uint8_t{0});
    // An unterminated field is refused, not returned at full width; a width of 0 ends here too.
    if (zero == field.end()) {
        return std::nullopt;
    }
    return std::string(field.begin(), zero);
}

std::string_view FitGbk(std::string_view text, std::size_t maxBytes) {
    std::size_t end = 0;
    while (end < text.size()) {
        const auto lead = static_cast<unsigned char>(text[end]);
        // A lead byte at the very end of the text has no partner and counts as one byte.
        const std::size_t width = (lead >= 0x81 && lead <= 0xFE && end + 1 < text.size()) ? 2 : 1;
        // With maxBytes 4, one ASCII byte and two pairs stop at 3, since 3 + 2 exceeds 4.
        if (end + width > maxBytes) {
            break;
        }
        end += width;
    }
    return text.substr(0, end);
}

} // namespace tavlero
