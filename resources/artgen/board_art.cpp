/*
 * Paints a wooden draughts board onto a painter supplied by the caller, with its cast shadow as a
 * separate step to be drawn before it. The board is built up in layers, each covering part of the
 * last: frame, inlay, light wood, dark squares, then shading over the whole field. All grain and
 * all cuts derive from one seed, so the same geometry and seed give the same board.
 */
#include "board_art.h"

#include "noise.h"
#include "wood.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

namespace tavlero::art {

void DrawBoardShadow(QPainter& p, const QRect& outer, int radius) {
    // Room for the blur to fade out on every side. With a radius of 10 the image grows by 30
    // pixels each way, and the shape sits 5 pixels lower, as if lit from above.
    const int pad = radius * 3;
    QImage shadow(outer.size() + QSize(2 * pad, 2 * pad), QImage::Format_ARGB32_Premultiplied);
    shadow.fill(Qt::transparent);
    {
        QPainter s(&shadow);
        s.setRenderHint(QPainter::Antialiasing);
        s.setPen(Qt::NoPen);
        s.setBrush(QColor(0, 0, 0, 170));
        s.drawRoundedRect(QRectF(pad, pad + radius * 0.5, outer.width(), outer.height()), 8, 8);
    }
    p.drawImage(outer.topLeft() - QPoint(pad, pad), Blurred(shadow, radius));
}

void DrawBoard(QPainter& p, const BoardGeometry& g, std::uint32_t seed) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF outer(g.outer);

    // Frame: one piece of wood with a rounded edge, lit from the top left.
    QPainterPath framePath;
    framePath.addRoundedRect(outer, 7, 7);
    WoodStyle frameStyle = FrameWood();
    frameStyle.seed = seed;
    const QImage frameWood = Wood(g.outer.size(), frameStyle);
    // Keeps wood and sheen inside the rounded corners, so the table stays visible outside them.
    p.setClipPath(framePath);
    p.drawImage(g.outer.topLeft(), frameWood);
    QLinearGradient sheen(outer.topLeft(), outer.bottomRight());
    sheen.setColorAt(0, QColor(255, 240, 210, 46));
    sheen.setColorAt(0.5, QColor(255, 240, 210, 0));
    sheen.setColorAt(1, QColor(0, 0, 0, 60));
    p.fillRect(outer, sheen);
    p.setClipping(false);
    p.setPen(QPen(QColor(255, 228, 180, 90), 1.2));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(outer.adjusted(1.5, 1.5, -1.5, -1.5), 6, 6);
    p.setPen(QPen(QColor(30, 16, 8, 200), 1));
    p.drawRoundedRect(outer.adjusted(0.5, 0.5, -0.5, -0.5), 7, 7);

    // Placed by firstCell alone; the caller has to choose an outer rectangle that leaves room for
    // the frame.
    const QRect field(g.firstCell, QSize(g.lines * g.square, g.lines * g.square));
    // A thin brass inlay and a dark groove around the playing field.
    p.setPen(QPen(QColor(214, 172, 96, 200), 1.5));
    p.drawRect(QRectF(field).adjusted(-5.5, -5.5, 5.5, 5.5));
    p.setPen(QPen(QColor(40, 22, 10, 230), 2));
    p.drawRect(QRectF(field).adjusted(-1, -1, 1, 1));

    // Squares are whole-pixel copies and need no smoothing at their edges.
    p.setRenderHint(QPainter::Antialiasing, false);
    WoodStyle light = LightSquare();
    light.seed = seed + 3;
    p.drawImage(field.topLeft(), Wood(field.size(), light));
    WoodStyle dark = DarkSquare();
    dark.seed = seed + 5;
    // Three squares larger than the field, so that a shifted cut still lies within the wood. With
    // 58-pixel squares and noise between 0 and 1, the offset reaches 145 of the 174 spare pixels.
    const QImage darkWood = Wood(field.size() + QSize(g.square * 3, g.square * 3), dark);
    for (int y = 0; y < g.lines; ++y) {
        for (int x = 0; x < g.lines; ++x) {
            const QRect cell(field.left() + x * g.square, field.top() + y * g.square, g.square, g.square);
            // Light squares lie where column and row have the same parity.
            if ((x & 1) == (y & 1)) {
                // The light wood already covers the whole field, so only dark squares are painted.
                continue;
            }
            // Each dark square is its own cut of wood.
            const int ox = int(ValueNoise(x * 3.1, y * 1.7, seed) * g.square * 2.5);
            const int oy = int(ValueNoise(x * 1.3, y * 2.9, seed + 1) * g.square * 2.5);
            p.drawImage(cell.topLeft(), darkWood,
                        QRect(cell.topLeft() - field.topLeft() + QPoint(ox, oy), cell.size()));
            // A faint bevel keeps neighbouring squares apart.
            p.fillRect(QRect(cell.left(), cell.top(), g.square, 1), QColor(255, 230, 190, 28));
            // QRect::bottom() is the last row inside the cell, so the line stays within its own
            // square.
            p.fillRect(QRect(cell.left(), cell.bottom(), g.square, 1), QColor(0, 0, 0, 40));
        }
    }

    // Inner shadow along the edge of the field, as if the squares sat a little below the frame.
    p.setRenderHint(QPainter::Antialiasing);
    // Grows with the squares but never drops below 4 pixels: 58 gives 8, 33 gives 4.
    const int depth = std::max(4, g.square / 7);
    const auto edge = [&](QRectF band, QPointF from, QPointF to) {
        QLinearGradient gr(from, to);
        gr.setColorAt(0, QColor(20, 10, 4, 110));
        gr.setColorAt(1, QColor(20, 10, 4, 0));
        p.fillRect(band, gr);
    };
    const QRectF f(field);
    // Top and left get the full depth, bottom and right only half, which matches light from the
    // upper left.
    edge(QRectF(f.left(), f.top(), f.width(), depth), f.topLeft(), f.topLeft() + QPointF(0, depth));
    edge(QRectF(f.left(), f.top(), depth, f.height()), f.topLeft(), f.topLeft() + QPointF(depth, 0));
    edge(QRectF(f.left(), f.bottom() - depth / 2.0, f.width(), depth / 2.0 + 1), f.bottomLeft(),
         f.bottomLeft() - QPointF(0, depth / 2.0));
    edge(QRectF(f.right() - depth / 2.0, f.top(), depth / 2.0 + 1, f.height()), f.topRight(),
         f.topRight() - QPointF(depth / 2.0, 0));

    // Soft light from the upper left across the whole field.
    QRadialGradient glow(f.topLeft() + QPointF(f.width() * 0.3, f.height() * 0.25), f.width() * 0.9);
    glow.setColorAt(0, QColor(255, 246, 224, 30));
    glow.setColorAt(1, QColor(0, 0, 0, 36));
    p.fillRect(f, glow);
    p.restore();
}

} // namespace tavlero::art
