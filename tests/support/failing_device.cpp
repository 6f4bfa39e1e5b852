/*
 * Reads and writes share one limit but are counted apart, so each direction passes up to that many
 * bytes before it returns -1.
 */
#include "tests/support/failing_device.h"

#include <algorithm>
#include <cstring>

namespace tavlero::test {

FailingDevice::FailingDevice(QByteArray data, qint64 failAfter)
    : m_data(std::move(data)), m_failAfter(failAfter) {}

qint64 FailingDevice::bytesAvailable() const {
    return std::max<qint64>(0, std::min<qint64>(m_data.size(), m_failAfter) - m_read) +
           QIODevice::bytesAvailable();
}

qint64 FailingDevice::readData(char* data, qint64 maxSize) {
    if (m_read >= m_failAfter) {
        setErrorString("read failed");
        return -1;
    }
    // With 10 bytes of data, a limit of 6 and 4 already read, a request for 5 gives min(5, 2, 6) =
    // 2, and the next call fails.
    const qint64 n = std::min({maxSize, m_failAfter - m_read, static_cast<qint64>(m_data.size()) - m_read});
    if (n <= 0) {
        return m_read >= m_data.size() ? -1 : 0; // the end of the data
    }
    std::memcpy(data, m_data.constData() + m_read, static_cast<std::size_t>(n));
    m_read += n;
    return n;
}

qint64 FailingDevice::writeData(const char* data, qint64 maxSize) {
    // A write that crosses the limit is cut short, not refused; the call after it fails.
    const qint64 room = m_failAfter - m_written.size();
    if (room <= 0) {
        setErrorString("write failed");
        return -1;
    }
    const qint64 n = std::min(maxSize, room);
    m_written.append(data, n);
    return n;
}

} // namespace tavlero::test
