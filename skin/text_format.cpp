/*
 * Builds a skin's font and draws one line of panel text, shortened and clipped as its format asks.
 */
#include "skin/text_format.h"

#include "platform/gbk.h"

#include <QPainter>

namespace tavlero {

QFont SkinFont(const std::string& gbkName, std::int32_t points) {
    QFont font(FromGbk(gbkName));
    font.setPointSize(points > 0 ? points : 9);
    return font;
}

void DrawFormattedText(QPainter& painter, const QRect& rect, const QString& text,
                       const SkinTextFormat& format) {
    const QString shown = format.Fit(text, painter.fontMetrics(), rect.width());
    if (format.noClip) {
        painter.drawText(rect, format.QtFlags(), shown);
        return;
    }
    painter.save();
    // Intersecting keeps a clip the caller has already set; restore() takes away only the one
    // added here.
    painter.setClipRect(rect, Qt::IntersectClip);
    painter.drawText(rect, format.QtFlags(), shown);
    painter.restore();
}

} // namespace tavlero
