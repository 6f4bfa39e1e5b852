#pragma once
// An icon over the bytes of a picture file that decodes them the first time it is drawn or asked for a
// pixmap, and from then on behaves as an icon made from that one pixmap. The lobby's library holds many
// head pictures and a table shows a few of them; the rest are never decoded.

#include <QByteArray>
#include <QIcon>
#include <QSize>

namespace tavlero {

// `bytes`: a picture file in `format` (a string literal, as "png") whose header has been read already
// (`size`: the picture's size). A file that does not decode after all draws nothing.
QIcon DeferredPictureIcon(QByteArray bytes, QSize size, const char* format);

} // namespace tavlero
