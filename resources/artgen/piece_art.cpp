/*
 * Paints the checkers pieces and the two square marks with vector shapes sized as fractions of the
 * cell or square, so they scale to any resolution. A piece is built back to front on the caller's
 * painter: shadow, edge, face, rings, highlight and, for a king, the crown. The strip paints four
 * such pieces oversized and shrinks them. The marks are painted on transparent premultiplied
 * images and, like the strip, are returned with straight alpha.
 */
#include "piece_art.h"

#include "noise.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

namespace tavlero::art {
namespace {

// Colours of one side. The groove colours are translucent, so they darken or lighten whatever face
// shade lies under them.
struct Palette {
    QColor faceCentre, faceEdge, side, sideDark, rim, groove, grooveLight, outline;
};

// Only side 0 gets the light colours; any other value falls through to the dark ones.
Palette PaletteFor(int side) {
    if (side == 0) {
        return {QColor(255, 252, 244),      QColor(226, 214, 192),  QColor(196, 182, 156),
                QColor(150, 134, 108),      QColor(250, 244, 230),  QColor(120, 98, 66, 70),
                QColor(255, 255, 255, 150), QColor(96, 80, 56, 200)};
    }
    return {QColor(92, 82, 78),  QColor(34, 29, 28),   QColor(30, 25, 24),        QColor(8, 6, 6),
            QColor(104, 94, 88), QColor(0, 0, 0, 120), QColor(255, 255, 255, 34), QColor(0, 0, 0, 220)};
}

// Builds the crown in units of s around c, with y growing downwards. It reaches 1.06 units to each
// side, 0.80 up and 0.70 down.
QPainterPath CrownPath(QPointF c, double s) {
    const auto pt = [&](double x, double y) { return QPointF(c.x() + x * s, c.y() + y * s); };
    QPainterPath crown;
    crown.moveTo(pt(-0.78, 0.42));
    crown.lineTo(pt(-0.92, -0.40));
    crown.lineTo(pt(-0.46, 0.02));
    crown.lineTo(pt(0.0, -0.66));
    crown.lineTo(pt(0.46, 0.02));
    crown.lineTo(pt(0.92, -0.40));
    crown.lineTo(pt(0.78, 0.42));
    crown.closeSubpath();
    QPainterPath band;
    band.addRoundedRect(QRectF(pt(-0.82, 0.36), pt(0.82, 0.70)), 0.08 * s, 0.08 * s);
    // Uniting the parts instead of appending them leaves one outer contour, so the pen in
    // DrawCrown draws no seams where the band and balls overlap the body.
    crown = crown.united(band);
    for (const QPointF tip : {pt(-0.92, -0.40), pt(0.0, -0.66), pt(0.92, -0.40)}) {
        QPainterPath ball;
        ball.addEllipse(tip, 0.14 * s, 0.14 * s);
        crown = crown.united(ball);
    }
    return crown;
}

void DrawCrown(QPainter& p, QPointF centre, double r, int side) {
    // At 0.6 r the farthest ball reaches about 0.68 r from the centre, so the crown stays inside
    // the outer groove at 0.74 r.
    const double s = r * 0.6;
    const QPainterPath crown = CrownPath(centre + QPointF(0, 0.02 * r), s);
    // A dark drop under the crown lifts it off the face.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, side == 0 ? 60 : 110));
    p.drawPath(crown.translated(0, 0.06 * r));
    QLinearGradient gold(centre - QPointF(0, s * 0.7), centre + QPointF(0, s * 0.7));
    gold.setColorAt(0, QColor(255, 236, 150));
    gold.setColorAt(0.45, QColor(236, 186, 64));
    gold.setColorAt(1, QColor(170, 112, 24));
    p.setBrush(gold);
    p.setPen(QPen(QColor(110, 68, 8), std::max(0.8, r * 0.035)));
    p.drawPath(crown);
    // Jewels on the band.
    p.setPen(Qt::NoPen);
    for (int i = -1; i <= 1; ++i) {
        // The 0.02 r repeats the shift given to the crown path, and 0.55 s falls within the band,
        // which spans 0.36 s to 0.70 s. Change these together or the jewels leave the band.
        const QPointF j = centre + QPointF(i * 0.42 * s, 0.55 * s + 0.02 * r);
        p.setBrush(i == 0 ? QColor(196, 30, 40) : QColor(30, 110, 170));
        p.drawEllipse(j, 0.09 * s, 0.09 * s);
        p.setBrush(QColor(255, 255, 255, 150));
        p.drawEllipse(j - QPointF(0.03 * s, 0.03 * s), 0.03 * s, 0.03 * s);
    }
}

} // namespace

void DrawPiece(QPainter& p, const QRectF& cell, int side, bool king) {
    const Palette c = PaletteFor(side);
    const double r = cell.width() * 0.43;
    const double depth = cell.height() * 0.055;
    // Raising the face by half the depth centres face and edge together. In a 100-pixel cell r is
    // 43 and depth 5.5, so the face starts at 4.25 and the edge ends at 95.75.
    const QPointF centre = cell.center() - QPointF(0, depth * 0.5);
    p.save();
    p.setRenderHint(QPainter::Antialiasing);

    // Contact shadow.
    QRadialGradient shadow(centre + QPointF(0, depth * 1.6), r * 1.08);
    // Inside the first stop the shadow keeps its full alpha, and the face hides that part; only
    // the outer quarter fades. Sideways it spans 3.56 to 96.44 of a 100-pixel cell, so it does not
    // spill onto the neighbour in PieceStrip.
    shadow.setColorAt(0.75, QColor(0, 0, 0, 110));
    shadow.setColorAt(1, QColor(0, 0, 0, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(shadow);
    p.drawEllipse(centre + QPointF(0, depth * 1.6), r * 1.08, r * 1.08);

    // The piece's edge, seen below the face.
    QLinearGradient edge(centre.x() - r, 0, centre.x() + r, 0);
    edge.setColorAt(0, c.sideDark);
    edge.setColorAt(0.35, c.side);
    edge.setColorAt(1, c.sideDark);
    p.setBrush(edge);
    p.setPen(QPen(c.outline, 1));
    // A full disc of the same radius, moved down by depth. The face drawn next covers all but a
    // crescent at the bottom, so this order matters.
    p.drawEllipse(centre + QPointF(0, depth), r, r);

    // The face.
    QRadialGradient face(centre - QPointF(r * 0.35, r * 0.4), r * 1.45);
    face.setColorAt(0, c.faceCentre);
    face.setColorAt(1, c.faceEdge);
    p.setBrush(face);
    p.setPen(QPen(c.outline, 1));
    p.drawEllipse(centre, r, r);

    // Turned rim and two grooves, as on a lathe-made piece.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(c.rim, std::max(1.0, r * 0.05)));
    p.drawEllipse(centre, r * 0.9, r * 0.9);
    // The light ring is shifted down and right of the dark one, like the far lip of a groove lit
    // from the upper left. The minimum pen widths keep the rings visible on small pieces.
    for (double k : {0.74, 0.5}) {
        p.setPen(QPen(c.groove, std::max(1.0, r * 0.045)));
        p.drawEllipse(centre, r * k, r * k);
        p.setPen(QPen(c.grooveLight, std::max(0.8, r * 0.03)));
        p.drawEllipse(centre + QPointF(r * 0.02, r * 0.03), r * k, r * k);
    }

    // Specular highlight on the upper left.
    QPainterPath shine;
    shine.addEllipse(centre - QPointF(r * 0.2, r * 0.3), r * 0.72, r * 0.55);
    QPainterPath faceClip;
    faceClip.addEllipse(centre, r * 0.96, r * 0.96);
    QRadialGradient specular(centre - QPointF(r * 0.35, r * 0.55), r * 0.8);
    specular.setColorAt(0, QColor(255, 255, 255, side == 0 ? 120 : 70));
    specular.setColorAt(1, QColor(255, 255, 255, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(specular);
    // The ellipse reaches about 0.99 r at its upper left, so it is cut to 0.96 r to keep the gloss
    // off the outline.
    p.drawPath(shine.intersected(faceClip));

    // Drawn last so that the highlight does not wash over the gold. The crown changes pen and
    // brush, which the restore below undoes.
    if (king) {
        DrawCrown(p, centre, r, side);
    }
    p.restore();
}

QImage PieceStrip(int cell) {
    // Drawn four times larger and reduced, which gives clean edges at small cell sizes.
    const int k = 4;
    QImage big(cell * 4 * k, cell * k, QImage::Format_ARGB32_Premultiplied);
    big.fill(Qt::transparent);
    {
        // The inner scope destroys the painter before the image is scaled, so all drawing is
        // finished by then.
        QPainter p(&big);
        for (int i = 0; i < 4; ++i) {
            // i / 2 gives sides 0, 0, 1, 1 and the low bit gives man, king, man, king. With a cell
            // of 50, each piece is drawn 200 pixels wide.
            DrawPiece(p, QRectF(i * cell * k, 0, cell * k, cell * k), i / 2, (i & 1) != 0);
        }
    }
    return big.scaled(cell * 4, cell, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
        .convertToFormat(QImage::Format_ARGB32);
}

QImage TargetMark(int square) {
    QImage image(square, square, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const double w = std::max(2.0, square * 0.055);
    // The inset is a whole pen width, so the border stays clear of the image edge: for a square of
    // 60, w is 3.3 and the line covers 1.65 to 4.95.
    const QRectF box = QRectF(0, 0, square, square).adjusted(w, w, -w, -w);
    // A soft glow inside a bright border; the dot in the middle is hidden by a piece standing there.
    QImage glow(square, square, QImage::Format_ARGB32_Premultiplied);
    glow.fill(Qt::transparent);
    {
        QPainter g(&glow);
        g.setRenderHint(QPainter::Antialiasing);
        g.setPen(QPen(QColor(120, 230, 120, 200), w * 2.2));
        g.drawRoundedRect(box, square * 0.12, square * 0.12);
    }
    // The glow goes down before the border so the sharp line stays on top. Its blur radius never
    // drops below 2, which keeps some softness on small squares.
    p.drawImage(0, 0, Blurred(glow, std::max(2, square / 14)));
    p.setPen(QPen(QColor(150, 245, 140, 235), w));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(box, square * 0.12, square * 0.12);
    QRadialGradient dot(QPointF(square / 2.0, square / 2.0), square * 0.16);
    dot.setColorAt(0, QColor(190, 255, 170, 230));
    dot.setColorAt(0.6, QColor(90, 210, 90, 200));
    dot.setColorAt(1, QColor(60, 160, 60, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(dot);
    p.drawEllipse(QPointF(square / 2.0, square / 2.0), square * 0.16, square * 0.16);
    p.end();
    return image.convertToFormat(QImage::Format_ARGB32);
}

QImage MoveFrame(int square) {
    QImage image(square, square, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(QRectF(0, 0, square, square), QColor(255, 214, 110, 46));
    const double w = std::max(2.0, square * 0.06);
    const double len = square * 0.3;
    // Half the pen plus half a pixel keeps the bright line inside the image: for a square of 60, w
    // is 3.6, a is 2.3 and the line covers 0.5 to 4.1.
    const double a = w / 2 + 0.5, b = square - w / 2 - 0.5;
    QPainterPath corners;
    // Adds one open L; dx and dy are 1 or -1 and must point from the corner into the square.
    const auto bracket = [&](QPointF corner, double dx, double dy) {
        corners.moveTo(corner + QPointF(dx * len, 0));
        corners.lineTo(corner);
        corners.lineTo(corner + QPointF(0, dy * len));
    };
    bracket({a, a}, 1, 1);
    bracket({b, a}, -1, 1);
    bracket({a, b}, 1, -1);
    bracket({b, b}, -1, -1);
    p.setBrush(Qt::NoBrush);
    // The same path is stroked twice. This darker pen is 2 wider, so one pixel shows on either
    // side of the gold line and separates it from a light board.
    p.setPen(QPen(QColor(40, 20, 0, 140), w + 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(corners);
    p.setPen(QPen(QColor(255, 200, 70), w, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(corners);
    p.end();
    return image.convertToFormat(QImage::Format_ARGB32);
}

} // namespace tavlero::art
