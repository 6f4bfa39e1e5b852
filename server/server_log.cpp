/*
 * Writes time-stamped log lines to a stdio stream and searches lines kept in memory.
 */
#include "server/server_log.h"

#include <QDateTime>

namespace tavlero::server {

Q_LOGGING_CATEGORY(lcServer, "tavlero.server", QtWarningMsg)

void StreamLog::Write(const QString& line) {
    if (!lcServer().isInfoEnabled()) {
        return;
    }
    const QByteArray text =
        (QDateTime::currentDateTime().toString(Qt::ISODate) + QLatin1Char(' ') + line + QLatin1Char('\n'))
            .toUtf8();
    // The text goes out in one call and is flushed at once, so the line has left the stdio buffer
    // before Write returns.
    std::fwrite(text.constData(), 1, static_cast<std::size_t>(text.size()), m_stream);
    std::fflush(m_stream);
}

bool MemoryLog::Contains(const QString& part) const {
    for (const QString& line : m_lines) {
        if (line.contains(part)) {
            return true;
        }
    }
    return false;
}

} // namespace tavlero::server
