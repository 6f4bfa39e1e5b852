/*
 * Sets the pixel height and weight first, then measures the face the system really supplies and
 * stretches it towards the wanted width.
 */
#include "skin/classic_font.h"

#include <QFontMetricsF>
#include <algorithm>
#include <cmath>

namespace tavlero {

QFont ClassicFont(const QString& face, int height, int width, int weight) {
    QFont font(face);
    font.setPixelSize(std::max(1, height));
    font.setWeight(static_cast<QFont::Weight>(std::clamp(weight, 1, 1000)));
    if (width > 0) {
        const qreal natural = QFontMetricsF(font).horizontalAdvance(u'x');
        if (natural > 0) {
            // An "x" that is naturally 8 pixels wide gets a stretch of 75 percent for a width of
            // 6.
            font.setStretch(std::clamp(static_cast<int>(std::lround(100.0 * width / natural)), 1, 4000));
        }
    }
    return font;
}

QFont TableTextFont() {
    return ClassicFont(QStringLiteral("宋体"), 12, 6, 500);
}

} // namespace tavlero
