// The record reader on arbitrary bytes, from a random-access buffer and from a device that cannot
// tell its size: both must agree, and whatever loads must write and read back unchanged.

#include "../../tests/records/sequential_reader.h"
#include "records/record_file.h"

#include <QBuffer>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tavlero;
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));

    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    const RecordResult<GameRecord> read = ReadRecord(buffer);

    // A pipe cannot tell how much is left, so a length past the end is found where the data ends:
    // the reasons may differ, the outcome may not.
    test::SequentialReader pipe(bytes, 1 + static_cast<qint64>(size % 7));
    const RecordResult<GameRecord> piped = ReadRecord(pipe);
    if (piped.has_value() != read.has_value() || (read && !(*piped == *read))) {
        std::abort();
    }
    if (!read) {
        return 0;
    }
    const GameRecord& loaded = *read;
    if (loaded.seatCount < 0 || loaded.seatCount > kMaxRecordSeats) {
        std::abort();
    }
    QBuffer rewritten;
    rewritten.open(QIODevice::WriteOnly);
    if (!WriteRecord(rewritten, loaded)) {
        std::abort();
    }
    rewritten.close();
    rewritten.open(QIODevice::ReadOnly);
    const RecordResult<GameRecord> again = ReadRecord(rewritten);
    if (!again || !(*again == loaded)) {
        std::abort();
    }
    return 0;
}
