/*
 * Moves numbers and length-prefixed strings between memory and a QIODevice, in the one direction
 * chosen at construction. Loading fills m_buffer in chunks and decodes from m_at onwards, while
 * storing writes straight to the device. A string is a length prefix followed by its bytes, and a
 * marker inside the prefix tells UTF-16 units from GBK bytes. Failures are kept in the archive
 * rather than thrown, so a caller can run a series of transfers and ask Good() afterwards, but
 * must check it before relying on a loaded count.
 */
#include "records/record_archive.h"

#include "platform/gbk.h"

#include <QIODevice>
#include <QString>
#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <type_traits>

namespace tavlero {
namespace {

// The prefix forms: one byte below 0xFF, else 0xFF and 16 bits below 0xFFFF, else 0xFF, 0xFFFF and
// 32 bits. 0xFFFE after 0xFF marks the wide form, so a writer puts a length of 65534 in 32 bits.
constexpr std::uint8_t kLongPrefix = 0xFF;
constexpr std::uint16_t kWideMarker = 0xFFFE;
constexpr std::uint16_t kHugePrefix = 0xFFFF;

// What a chunked read asks the device for at once: bounds the memory a lying length can cost
// to what the file really holds.
constexpr std::uint64_t kReadChunk = 64 * 1024;

// UTF-16 code units, little-endian, as the wide form stores them.
QString WideText(const std::string& bytes) {
    // Two bytes make one unit, low byte first: 2D 4E becomes 0x4E2D. LoadString reads twice the
    // unit count, so no odd byte is left over.
    std::u16string units(bytes.size() / 2, u'\0');
    for (std::size_t i = 0; i < units.size(); ++i) {
        // The cast to an unsigned byte comes first: where char is signed, a byte above 0x7F would
        // otherwise widen to a negative number and spoil the other half of the unit.
        const auto lo = static_cast<std::uint8_t>(bytes[2 * i]);
        const auto hi = static_cast<std::uint8_t>(bytes[2 * i + 1]);
        units[i] = static_cast<char16_t>(lo | (hi << 8));
    }
    return QString::fromUtf16(units.data(), static_cast<qsizetype>(units.size()));
}

} // namespace

RecordArchive::RecordArchive(QIODevice& device, Direction direction)
    : m_device(device), m_direction(direction) {}

std::int64_t RecordArchive::Remaining() const {
    if (m_device.isSequential()) {
        return -1;
    }
    // The device position is already past everything in the buffer, so the undecoded part has to
    // be added back. For a file of 100000 bytes with one chunk of 65536 read and 10 bytes decoded,
    // this is 65526 + 34464 = 99990.
    const auto buffered = static_cast<std::int64_t>(m_buffer.size() - m_at);
    return buffered + std::max<std::int64_t>(0, m_device.size() - m_device.pos());
}

void RecordArchive::WriteBytes(const void* data, std::int64_t size) {
    if (!m_good) {
        return;
    }
    // A short write counts as a failure too, since the rest of the layout would then stand at the
    // wrong place.
    if (m_device.write(static_cast<const char*>(data), size) != size) {
        Fail(RecordError::kWriteFailed);
    }
}

bool RecordArchive::AtEnd() {
    const std::int64_t remaining = Remaining();
    if (remaining >= 0) {
        return remaining == 0;
    }
    // The extra byte asked for lands in the buffer and m_at does not move, so a later transfer
    // still decodes it. Finding the end here is not recorded as a failure.
    return m_buffer.size() == m_at && !Fill(1);
}

// Sets no error itself: ReadBytes turns false into kEndsEarly, while AtEnd takes it as the answer.
// m_at never passes the buffer's size, so the subtraction cannot wrap.
bool RecordArchive::Fill(std::size_t size) {
    if (m_buffer.size() - m_at >= size) {
        return true;
    }
    // What is left is a few bytes at most: keep it at the front and read on behind it.
    m_buffer.erase(0, m_at);
    // Goes with the erase above: the first undecoded byte now stands at index 0.
    m_at = 0;
    while (m_buffer.size() < size) {
        const std::size_t at = m_buffer.size();
        m_buffer.resize(at + kReadChunk);
        const qint64 got = m_device.read(m_buffer.data() + at, static_cast<qint64>(kReadChunk));
        // Cuts the buffer back to what really arrived. A read error returns -1 and counts as
        // nothing, so no filler bytes are ever decoded.
        m_buffer.resize(at + static_cast<std::size_t>(std::max<qint64>(got, 0)));
        if (got <= 0) {
            return false;
        }
    }
    return true;
}

bool RecordArchive::ReadBytes(void* out, std::int64_t size) {
    if (!m_good) {
        return false;
    }
    const auto n = static_cast<std::size_t>(size);
    if (!Fill(n)) {
        Fail(RecordError::kEndsEarly);
        return false;
    }
    std::memcpy(out, m_buffer.data() + m_at, n);
    m_at += n;
    return true;
}

// Works by shifts, so the file is little-endian on any host: the 16-bit value 0x1234 is stored as
// 34 12. A double travels as its 64-bit pattern. When loading fails, the value keeps what it held.
// The body is visible only in this file, so each type needs an instantiation below.
template <typename T> void RecordArchive::TransferRaw(T& value) {
    using U = std::make_unsigned_t<std::conditional_t<std::is_same_v<T, double>, std::int64_t, T>>;
    std::array<std::uint8_t, sizeof(T)> bytes{};
    if (IsStoring()) {
        U u = std::bit_cast<U>(value);
        for (std::size_t i = 0; i < sizeof(T); ++i) {
            bytes[i] = static_cast<std::uint8_t>(u >> (8 * i));
        }
        WriteBytes(bytes.data(), sizeof(T));
        return;
    }
    if (!ReadBytes(bytes.data(), sizeof(T))) {
        return;
    }
    U u = 0;
    for (std::size_t i = 0; i < sizeof(T); ++i) {
        u = static_cast<U>(u | (static_cast<U>(bytes[i]) << (8 * i)));
    }
    value = std::bit_cast<T>(u);
}

// The slow path of the inline transfers: storing, and loading across the end of what was read.
template void RecordArchive::TransferRaw(std::int16_t&);
template void RecordArchive::TransferRaw(std::uint16_t&);
template void RecordArchive::TransferRaw(std::int32_t&);
template void RecordArchive::TransferRaw(std::uint32_t&);
template void RecordArchive::TransferRaw(double&);

// A length of 200 is the byte C8, 300 is FF 2C 01, and 65534 is FF FF FF FE FF 00 00. A length
// beyond 32 bits fails before any byte goes out.
void RecordArchive::WriteLength(std::uint64_t length) {
    if (length > 0xFFFFFFFFu) {
        Fail(RecordError::kTooLarge);
        return;
    }
    if (length < kLongPrefix) {
        std::uint8_t b = static_cast<std::uint8_t>(length);
        WriteBytes(&b, 1);
        return;
    }
    std::uint8_t marker = kLongPrefix;
    WriteBytes(&marker, 1);
    if (length < kWideMarker) {
        auto w = static_cast<std::uint16_t>(length);
        Transfer(w);
        return;
    }
    std::uint16_t huge = kHugePrefix;
    Transfer(huge);
    auto d = static_cast<std::uint32_t>(length);
    Transfer(d);
}

// Only ever sets `wide` to true, so the caller has to clear it first, as LoadString does.
bool RecordArchive::ReadLength(std::uint64_t& length, bool allowWideMarker, bool& wide) {
    std::uint8_t b = 0;
    if (!ReadBytes(&b, 1)) {
        return false;
    }
    if (b < kLongPrefix) {
        length = b;
        return true;
    }
    std::uint16_t w = 0;
    Transfer(w);
    if (!m_good) {
        return false;
    }
    if (w == kWideMarker && allowWideMarker) {
        wide = true;
        // The wide form's own length follows in the plain three forms.
        bool again = false;
        // With the marker no longer allowed, 0xFFFE is taken as a plain length of 65534, so the
        // call nests once at most.
        return ReadLength(length, false, again);
    }
    if (w < kHugePrefix) {
        length = w;
        return true;
    }
    std::uint32_t d = 0;
    Transfer(d);
    length = d;
    return m_good;
}

bool RecordArchive::ReadBlock(std::string& out, std::uint64_t count) {
    out.clear();
    const std::int64_t remaining = Remaining();
    // Refuses a false length before reading anything. A sequential device reports -1 and skips
    // this; there the loop runs into the end of the data and fails with kEndsEarly instead.
    if (remaining >= 0 && count > static_cast<std::uint64_t>(remaining)) {
        Fail(RecordError::kLengthPastEnd);
        return false;
    }
    while (out.size() < count) {
        const std::uint64_t step = std::min<std::uint64_t>(kReadChunk, count - out.size());
        const std::size_t at = out.size();
        out.resize(at + step);
        if (!ReadBytes(out.data() + at, static_cast<std::int64_t>(step))) {
            // Drops the chunks already copied, so a failed read never hands out part of a string.
            out.clear();
            return false;
        }
    }
    return true;
}

void RecordArchive::TransferString(std::string& gbk) {
    if (!m_good) {
        return;
    }
    if (IsStoring()) {
        WriteLength(gbk.size());
        WriteBytes(gbk.data(), static_cast<std::int64_t>(gbk.size()));
        return;
    }
    std::string bytes;
    bool wide = false;
    if (!LoadString(bytes, wide)) {
        return;
    }
    gbk = wide ? ToGbk(WideText(bytes)) : std::move(bytes);
}

void RecordArchive::TransferText(QString& text) {
    if (!m_good) {
        return;
    }
    if (IsStoring()) {
        // Text that GBK holds exactly takes the same path as any other string, so its bytes do not
        // show which method stored it.
        if (std::optional<std::string> gbk = ToGbkExact(text)) {
            TransferString(*gbk);
            return;
        }
        std::uint8_t marker = kLongPrefix;
        WriteBytes(&marker, 1);
        std::uint16_t wideMarker = kWideMarker;
        Transfer(wideMarker);
        // Counts code units, not bytes. A text of the single unit 0x4E2D is stored as FF FE FF 01
        // 2D 4E.
        WriteLength(static_cast<std::uint64_t>(text.size()));
        for (const QChar c : text) {
            std::uint16_t unit = c.unicode();
            Transfer(unit);
        }
        return;
    }
    std::string bytes;
    bool wide = false;
    if (LoadString(bytes, wide)) {
        text = wide ? WideText(bytes) : FromGbk(bytes);
    }
}

bool RecordArchive::LoadString(std::string& bytes, bool& wide) {
    std::uint64_t length = 0;
    wide = false;
    if (!ReadLength(length, true, wide)) {
        return false;
    }
    // The length has at most 32 bits and is doubled in 64, so it cannot overflow.
    return ReadBlock(bytes, wide ? length * 2 : length);
}

} // namespace tavlero
