#include "skin/text_format.h"

#include <QPainter>

namespace tavlero {

void DrawFormattedText(QPainter& painter, const QRect& rect, const QString& text,
                       const SkinTextFormat& format) {
    const QString shown = format.Fit(text, painter.fontMetrics(), rect.width());
    if (format.noClip) {
        painter.drawText(rect, format.QtFlags(), shown);
        return;
    }
    painter.save();
    painter.setClipRect(rect, Qt::IntersectClip);
    painter.drawText(rect, format.QtFlags(), shown);
    painter.restore();
}

} // namespace tavlero
