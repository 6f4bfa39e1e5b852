#pragma once
// The shape of a window that shows only part of its rectangle. Without a compositing manager an X
// server has no see-through windows: what a window leaves transparent shows black. Such a window cuts
// its shape to the part it draws instead.

#include <QImage>
#include <QRegion>
#include <QRgb>

namespace tavlero {

// The pixels of a picture that are at least half opaque.
QRegion OpaqueRegion(const QImage& picture);

// The pixels of a mask picture that are not of the given colour (a skin's mask bitmap, whose key colour
// marks what lies outside the window).
QRegion RegionOutsideColour(const QImage& mask, QRgb outside);

} // namespace tavlero
