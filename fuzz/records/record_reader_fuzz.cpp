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
    GameRecord loaded;
    const RecordReadStatus status = ReadRecord(buffer, loaded);

    test::SequentialReader pipe(bytes, 1 + static_cast<qint64>(size % 7));
    GameRecord piped;
    if (ReadRecord(pipe, piped) != status || (status == RecordReadStatus::Ok && !(piped == loaded))) {
        std::abort();
    }
    if (status != RecordReadStatus::Ok) {
        return 0;
    }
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
    GameRecord again;
    if (ReadRecord(rewritten, again) != RecordReadStatus::Ok || !(again == loaded)) {
        std::abort();
    }
    return 0;
}
