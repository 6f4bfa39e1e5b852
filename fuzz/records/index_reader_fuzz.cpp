// The resume index reader on arbitrary bytes: random-access and sequential reads agree, only
// entries of the current version are kept, and what was kept writes and reads back unchanged.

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
    std::vector<ResumeEntry> loaded;
    ReadIndex(buffer, loaded);

    test::SequentialReader pipe(bytes, 1 + static_cast<qint64>(size % 7));
    std::vector<ResumeEntry> piped;
    ReadIndex(pipe, piped);
    if (piped != loaded) {
        std::abort();
    }
    for (const ResumeEntry& e : loaded) {
        if (e.version != kRecordVersion) {
            std::abort();
        }
    }
    QBuffer rewritten;
    rewritten.open(QIODevice::WriteOnly);
    if (!WriteIndex(rewritten, loaded)) {
        std::abort();
    }
    rewritten.close();
    rewritten.open(QIODevice::ReadOnly);
    std::vector<ResumeEntry> again;
    ReadIndex(rewritten, again);
    if (again != loaded) {
        std::abort();
    }
    return 0;
}
