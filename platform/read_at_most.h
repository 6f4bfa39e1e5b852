#pragma once
// Reading a file whose size has a limit: at most limit + 1 bytes, so the caller can tell a file over the
// limit, in a buffer as large as what the file holds. QIODevice::read(limit) would reserve the whole
// limit first and keep it for as long as the bytes live.

#include <QByteArray>
#include <QIODevice>

namespace tavlero::platform {

// What is left of the device from its position, but never more than limit + 1 bytes.
QByteArray ReadAtMost(QIODevice& device, qint64 limit);

} // namespace tavlero::platform
