#pragma once
// The byte archive both record files are written and read through: little-endian numbers, IEEE
// doubles and length-prefixed strings, one direction per archive. The same transfer calls store or
// load, so a layout is written down once and both directions follow it field for field.
//
// Loading reads the device in large chunks into memory and decodes the fields from there: a record
// of a thousand moves is one read of the device, not one per field. It never trusts a length: the
// chunks are read as the device delivers them, so a string that announces more than the file holds
// fails at the end of the data without the announced size ever being allocated. After the first
// failure every further transfer does nothing. Bytes read ahead stay in the archive: whether anything
// follows what was decoded is asked of the archive (AtEnd), not of the device.

#include "records/record_error.h"

#include <QString>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>

class QIODevice;

namespace tavlero {

class RecordArchive {
public:
    enum class Direction { Store, Load };

    RecordArchive(QIODevice& device, Direction direction);
    RecordArchive(const RecordArchive&) = delete;
    RecordArchive& operator=(const RecordArchive&) = delete;

    bool IsStoring() const { return m_direction == Direction::Store; }
    bool IsLoading() const { return m_direction == Direction::Load; }
    // False once a read ended early, a write failed or a layout rule refused a value.
    bool Good() const { return m_good; }
    // The first failure is the one that explains the rest: later transfers do nothing.
    void Fail(RecordError reason) {
        if (m_good) {
            m_error = reason;
        }
        m_good = false;
    }
    // Only meaningful once Good() is false.
    RecordError Error() const { return m_error; }

    // Loading decodes straight from memory here whenever the bytes are already read.
    void Transfer(std::int16_t& value) {
        if (!LoadBuffered(value)) {
            TransferRaw(value);
        }
    }
    void Transfer(std::uint16_t& value) {
        if (!LoadBuffered(value)) {
            TransferRaw(value);
        }
    }
    void Transfer(std::int32_t& value) {
        if (!LoadBuffered(value)) {
            TransferRaw(value);
        }
    }
    void Transfer(std::uint32_t& value) {
        if (!LoadBuffered(value)) {
            TransferRaw(value);
        }
    }
    void Transfer(double& value) {
        if (!LoadBuffered(value)) {
            TransferRaw(value);
        }
    }
    // A length-prefixed string of GBK bytes. Loading also takes the wide form (UTF-16 code units),
    // converted to GBK; storing never produces it.
    void TransferString(std::string& gbk);

    // A text that must read back as itself, a path above all: stored in GBK when GBK holds every
    // character of it (what every reader of the files expects), otherwise in the wide form.
    void TransferText(QString& text);

    // Bytes not decoded yet when the device knows its size; -1 for a sequential device.
    std::int64_t Remaining() const;
    // Loading: true when no byte follows those decoded (a sequential device is asked for one more).
    bool AtEnd();

private:
    void WriteBytes(const void* data, std::int64_t size);
    bool ReadBytes(void* out, std::int64_t size);
    // At least `size` bytes not yet decoded in m_buffer, read from the device as needed.
    bool Fill(std::size_t size);
    // Reads `count` bytes into `out` in chunks, never reserving more than has arrived.
    bool ReadBlock(std::string& out, std::uint64_t count);
    bool ReadLength(std::uint64_t& length, bool allowWideMarker, bool& wide);
    // A stored string in either form: its bytes, and whether they are UTF-16 code units.
    bool LoadString(std::string& bytes, bool& wide);
    void WriteLength(std::uint64_t length);

    template <typename T> void TransferRaw(T& value);
    // A little-endian value from the bytes already read, when all of it is there.
    template <typename T> bool LoadBuffered(T& value) {
        if (m_direction != Direction::Load || !m_good || m_buffer.size() - m_at < sizeof(T)) {
            return false;
        }
        using U = std::make_unsigned_t<std::conditional_t<std::is_same_v<T, double>, std::int64_t, T>>;
        U u = 0;
        for (std::size_t i = 0; i < sizeof(T); ++i) {
            u = static_cast<U>(u |
                               (static_cast<U>(static_cast<unsigned char>(m_buffer[m_at + i])) << (8 * i)));
        }
        value = std::bit_cast<T>(u);
        m_at += sizeof(T);
        return true;
    }

    QIODevice& m_device;
    Direction m_direction;
    bool m_good = true;
    RecordError m_error = RecordError::kEndsEarly;
    // Loading: bytes read from the device, decoded up to m_at.
    std::string m_buffer;
    std::size_t m_at = 0;
};

} // namespace tavlero
