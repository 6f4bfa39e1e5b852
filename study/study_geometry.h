#pragma once
// Where the study board puts its squares. The study board has fixed artwork of its own, so its sizes do
// not come from the skin: one set for the 10x10 board and one for the 8x8 board.

#include "rules/geometry.h"

#include <QPoint>
#include <QSize>

namespace tavlero {

struct StudyGeometry {
    QSize boardSize;
    QPoint origin; // the centre of point (0, 0)
    int squareWidth = 0;
    int squareHeight = 0;
    int pieceSize = 0;
    int lines = 0; // columns and rows

    QPoint BoardToPixel(CBasePoint p) const {
        return {origin.x() + squareWidth * p.x, origin.y() + squareHeight * p.y};
    }
    // Every pixel of a square's cell maps to that square's point (integer division truncating toward
    // zero, so a pixel less than a cell left of or above the board still maps to column or row 0).
    CBasePoint PixelToBoard(int px, int py) const;
};

// 354 x 354 with 33-pixel squares for the 10x10 board, 362 x 362 with 42-pixel squares for the 8x8.
StudyGeometry StudyGeometryFor(const Dimension& dimension);

} // namespace tavlero
