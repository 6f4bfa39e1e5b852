#include "actions/play_area.h"

namespace tavlero {

QRect CentredOn(const QRect& on, const QSize& size) {
    const QPoint c = on.center();
    return QRect(c.x() - size.width() / 2, c.y() - size.height() / 2, size.width(), size.height());
}

QRect ShiftedInside(QRect area, const QRect& window) {
    if (area.left() < window.left()) {
        area.moveLeft(window.left());
    }
    if (area.right() > window.right()) {
        area.moveRight(window.right());
    }
    if (area.top() < window.top()) {
        area.moveTop(window.top());
    }
    if (area.bottom() > window.bottom()) {
        area.moveBottom(window.bottom());
    }
    return area;
}

} // namespace tavlero
