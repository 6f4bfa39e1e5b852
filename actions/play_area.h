#pragma once
// Where an action plays: its show size centred on a rectangle, and, for an action that follows a
// person, shifted back inside the table window without changing its size.

#include <QRect>
#include <QSize>

namespace tavlero {

QRect CentredOn(const QRect& on, const QSize& size);

// Left, then right, then top, then bottom: an area wider than the window ends on its right edge.
QRect ShiftedInside(QRect area, const QRect& window);

} // namespace tavlero
