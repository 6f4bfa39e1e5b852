/*
 * Draws the desktop icons straight at the requested size, with a shared helper that lays wooden
 * squares and a few pieces into whatever rectangle it is given. ProgramIcon puts that board inside
 * a rounded wooden frame, RecordIcon on the lower part of a paper sheet with a folded corner. Both
 * choose the number of squares from the size of the whole icon, and both leave the pixels outside
 * their shape transparent.
 */
#include "icon_art.h"

#include "piece_art.h"
#include "wood.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>

namespace tavlero::art {
namespace {

// A corner of the board, `cells` squares a side, with a light man and a dark king on it; small icons
// get fewer, larger squares.
void DrawBoardCorner(QPainter& p, const QRectF& area, int cells) {
    const double square = area.width() / cells;
    // Larger than the square itself, so the wood is shrunk into its cell and not stretched. A
    // 16-pixel ProgramIcon has squares of 6.3 and tiles of 7.
    const QSize cellSize(std::max(1, int(square + 1)), std::max(1, int(square + 1)));
    const QImage light = Wood(cellSize, LightSquare());
    const QImage dark = Wood(cellSize, DarkSquare());
    for (int y = 0; y < cells; ++y) {
        for (int x = 0; x < cells; ++x) {
            const QRectF cell(area.left() + x * square, area.top() + y * square, square, square);
            p.drawImage(cell, (x + y) % 2 == 0 ? light : dark);
        }
    }
    // Pieces stand on the dark squares, those with x + y odd.
    const auto cell = [&](int x, int y) {
        return QRectF(area.left() + x * square, area.top() + y * square, square, square);
    };
    if (cells == 2) {
        DrawPiece(p, cell(0, 1), 0, false);
        DrawPiece(p, cell(1, 0), 1, false);
        return;
    }
    DrawPiece(p, cell(0, 3), 0, false);
    DrawPiece(p, cell(2, 1), 0, false);
    DrawPiece(p, cell(1, 0), 1, true);
}

// Sizes 16, 22 and 24 get two squares a side, 32 and up get four. Two a side leave just two dark
// squares, so the small board shows one man of each colour and no king.
int CellsFor(int size) {
    return size <= 24 ? 2 : 4;
}

} // namespace

QImage ProgramIcon(int size) {
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // At small sizes a margin of 0.5 puts the one-pixel outline exactly on the outermost pixels,
    // so no room is lost.
    const double margin = size >= 48 ? size / 16.0 : 0.5;
    const QRectF outer(margin, margin, size - 2 * margin, size - 2 * margin);
    const double radius = outer.width() * 0.12;
    QPainterPath rounded;
    rounded.addRoundedRect(outer, radius, radius);
    // The board's frame wood, then the squares inside it.
    p.setClipPath(rounded);
    p.drawImage(outer, Wood(outer.size().toSize() + QSize(1, 1), FrameWood()));
    const double frame = std::max(1.0, outer.width() * 0.08);
    DrawBoardCorner(p, outer.adjusted(frame, frame, -frame, -frame), CellsFor(size));
    // The outline is centred on the clip path's edge; with the clip still on, its outer half would
    // be cut away.
    p.setClipping(false);
    p.setPen(QPen(QColor(60, 36, 18, 200), std::max(1.0, size / 64.0)));
    p.setBrush(Qt::NoBrush);
    p.drawPath(rounded);
    p.end();
    return image;
}

QImage RecordIcon(int size) {
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // A sheet with a folded corner, a little narrower than it is tall.
    const double w = size * 0.78, h = size * 0.94;
    const QRectF sheet((size - w) / 2, (size - h) / 2, w, h);
    const double fold = w * 0.26;
    QPainterPath page;
    page.moveTo(sheet.topLeft());
    page.lineTo(sheet.right() - fold, sheet.top());
    page.lineTo(sheet.right(), sheet.top() + fold);
    page.lineTo(sheet.bottomRight());
    page.lineTo(sheet.bottomLeft());
    page.closeSubpath();
    p.setPen(QPen(QColor(110, 110, 110), std::max(1.0, size / 48.0)));
    p.setBrush(QColor(250, 250, 246));
    p.drawPath(page);
    QPainterPath corner;
    corner.moveTo(sheet.right() - fold, sheet.top());
    corner.lineTo(sheet.right() - fold, sheet.top() + fold);
    corner.lineTo(sheet.right(), sheet.top() + fold);
    corner.closeSubpath();
    p.setBrush(QColor(214, 214, 208));
    p.drawPath(corner);
    const double side = w * 0.72;
    // Hung from the sheet's bottom edge to stay clear of the fold: at size 100 the board starts
    // about 30 below the sheet's top, while the fold ends at about 20.
    const QRectF board(sheet.center().x() - side / 2, sheet.bottom() - side - w * 0.1, side, side);
    DrawBoardCorner(p, board, CellsFor(size));
    p.end();
    return image;
}

} // namespace tavlero::art
