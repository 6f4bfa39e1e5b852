#pragma once
// Pieces and the square marks drawn over the board.

#include <QImage>
#include <QRectF>

class QPainter;

namespace tavlero::art {

// side 0 plays the light pieces, side 1 the dark ones.
void DrawPiece(QPainter& p, const QRectF& cell, int side, bool king);
// Man and king of side 0, then of side 1: the four cells of the piece image, in cell order.
QImage PieceStrip(int cell);
// The mark of a square a selected piece may move to.
QImage TargetMark(int square);
// The frame around the squares of the last move and of the selected piece.
QImage MoveFrame(int square);

} // namespace tavlero::art
