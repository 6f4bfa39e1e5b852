#pragma once
// The byte archive both record files are written and read through: little-endian numbers, IEEE
// doubles and length-prefixed strings, one direction per archive. The same transfer calls store or
// load, so a layout is written down once and both directions follow it field for field.
//
// Loading never trusts a length: bytes are read in bounded chunks as the device delivers them, so a
// string that announces more than the file holds fails at the end of the data without the announced
// size ever being allocated. After the first failure every further transfer does nothing.

#include <QString>
#include <cstdint>
#include <string>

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
    void Fail() { m_good = false; }

    void Transfer(std::int16_t& value);
    void Transfer(std::uint16_t& value);
    void Transfer(std::int32_t& value);
    void Transfer(std::uint32_t& value);
    void Transfer(double& value);
    // A length-prefixed string of GBK bytes. Loading also takes the wide form (UTF-16 code units),
    // converted to GBK; storing never produces it.
    void TransferString(std::string& gbk);

    // A text that must read back as itself, a path above all: stored in GBK when GBK holds every
    // character of it (what every reader of the files expects), otherwise in the wide form.
    void TransferText(QString& text);

    // Bytes not read yet when the device knows its size; -1 for a sequential device.
    std::int64_t Remaining() const;

private:
    void WriteBytes(const void* data, std::int64_t size);
    bool ReadBytes(void* out, std::int64_t size);
    // Reads `count` bytes into `out` in chunks, never reserving more than has arrived.
    bool ReadBlock(std::string& out, std::uint64_t count);
    bool ReadLength(std::uint64_t& length, bool allowWideMarker, bool& wide);
    // A stored string in either form: its bytes, and whether they are UTF-16 code units.
    bool LoadString(std::string& bytes, bool& wide);
    void WriteLength(std::uint64_t length);

    template <typename T> void TransferRaw(T& value);

    QIODevice& m_device;
    Direction m_direction;
    bool m_good = true;
};

} // namespace tavlero
