/*
 * Turns pictures into window regions; a colour-keyed mask is first rewritten as plain alpha, so
 * both functions share one path to the region.
 */
#include "actions/window_shape.h"

#include <QBitmap>

namespace tavlero {

QRegion OpaqueRegion(const QImage& picture) {
    if (picture.isNull()) {
        return {};
    }
    const QImage argb = picture.convertToFormat(QImage::Format_ARGB32);
    // A plain threshold decides each pixel by its own alpha, so soft edges are not dithered into
    // scattered dots.
    return QRegion(QBitmap::fromImage(argb.createAlphaMask(Qt::ThresholdAlphaDither)));
}

QRegion RegionOutsideColour(const QImage& mask, QRgb outside) {
    if (mask.isNull()) {
        return {};
    }
    QImage alpha = mask.convertToFormat(QImage::Format_ARGB32);
    const QRgb key = qRgb(qRed(outside), qGreen(outside), qBlue(outside));
    for (int y = 0; y < alpha.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(alpha.scanLine(y));
        for (int x = 0; x < alpha.width(); ++x) {
            // Alpha is forced to opaque on both sides, so only red, green and blue are compared.
            line[x] = (line[x] | 0xFF000000u) == key ? qRgba(0, 0, 0, 0) : qRgba(0, 0, 0, 255);
        }
    }
    return OpaqueRegion(alpha);
}

} // namespace tavlero
