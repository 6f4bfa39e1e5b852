#pragma once
// The draughts board: a framed wooden board with maple and walnut squares. The table background and
// the study board both draw it.

#include <QPoint>
#include <QRect>
#include <cstdint>

class QPainter;

namespace tavlero::art {

struct BoardGeometry {
    QRect outer;      // the whole board with its frame
    QPoint firstCell; // top-left pixel of point (0, 0)
    int lines = 10;   // squares per side
    int square = 58;  // pixels per square
};

// The soft shadow the board casts on the table.
void DrawBoardShadow(QPainter& p, const QRect& outer, int radius);
void DrawBoard(QPainter& p, const BoardGeometry& g, std::uint32_t seed);

} // namespace tavlero::art
