#include "platform/read_at_most.h"

#include <algorithm>

namespace tavlero::platform {

QByteArray ReadAtMost(QIODevice& device, qint64 limit) {
    const qint64 wanted = std::max<qint64>(limit, 0) + 1;
    QByteArray bytes;
    // A file says how much it holds: one read into a buffer of that size.
    const qint64 known = device.isSequential() ? 0 : std::max<qint64>(device.size() - device.pos(), 0);
    if (known > 0) {
        bytes.resize(qsizetype(std::min(known, wanted)));
        const qint64 got = device.read(bytes.data(), bytes.size());
        bytes.resize(qsizetype(std::max<qint64>(got, 0)));
    }
    // A pipe, or a file that grew since: the rest in small steps.
    char chunk[16 * 1024];
    while (bytes.size() < wanted) {
        const qint64 got = device.read(chunk, std::min<qint64>(qint64(sizeof chunk), wanted - bytes.size()));
        if (got <= 0) {
            break;
        }
        bytes.append(chunk, qsizetype(got));
    }
    return bytes;
}

} // namespace tavlero::platform
