#include "actions/play_area.h"

namespace tavlero {

QRect CentredOn(const QRect& on, const QSize& size) {
    // Half the difference of the sizes: QRect::center() lies half a pixel up and left of the middle of an
    // even size, which would put an even action one pixel off.
    return QRect(on.left() + (on.width() - size.width()) / 2, on.top() + (on.height() - size.height()) / 2,
                 size.width(), size.height());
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
