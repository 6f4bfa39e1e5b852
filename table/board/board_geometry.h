#pragma once
// Where the squares are in the board window: the pixel centre of a board point and the board point
// under a pixel. Square width and height are the distance from one square's centre to the next; the
// origin is the centre of point (0, 0).

#include "rules/geometry.h"

#include <QPoint>

namespace tavlero {

struct BoardGeometry {
    int squareWidth = 0;
    int squareHeight = 0;
    QPoint origin;

    QPoint BoardToPixel(CBasePoint p) const {
        return {origin.x() + squareWidth * p.x, origin.y() + squareHeight * p.y};
    }
    // Every pixel of a square's cell maps to that square's point; integer division truncates toward
    // zero, so a pixel less than one cell beyond the left or top edge still maps to column or row 0.
    // A skin with a zero square size maps every pixel to (0, 0) rather than dividing by zero.
    CBasePoint PixelToBoard(int px, int py) const;
};

} // namespace tavlero
