#include "control_art.h"

#include "board_art.h"
#include "piece_art.h"
#include "wood.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>

namespace tavlero::art {
namespace {

QImage Canvas(int w, int h) {
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

} // namespace

QImage KeyedOnBlack(const QImage& argb) {
    const QImage src = argb.convertToFormat(QImage::Format_ARGB32);
    QImage out(src.size(), QImage::Format_RGB32);
    for (int y = 0; y < src.height(); ++y) {
        const auto* in = reinterpret_cast<const QRgb*>(src.constScanLine(y));
        auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < src.width(); ++x) {
            if (qAlpha(in[x]) < 128) {
                line[x] = qRgb(0, 0, 0);
                continue;
            }
            // Keep every covered pixel off the key colour.
            line[x] = qRgb(std::max(qRed(in[x]), 1), std::max(qGreen(in[x]), 1), std::max(qBlue(in[x]), 1));
        }
    }
    return out;
}

QImage ButtonFace(ButtonLook look) {
    const int w = 58, h = 28;
    QImage image = Canvas(w, h);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // Every look is a raised key: a lit face over a darker edge, its thickness. The dialogs rest on the
    // pressed look, so that one stays raised too; it is deeper in tone and sits one pixel lower on a
    // thinner edge, which is what reads as the press when the panel steps from the hover look to it.
    QColor top, bottom, border, edge;
    int gloss = 0; // alpha of the sheen on the upper half
    int drop = 0;  // how far the face sits down its edge
    switch (look) {
    case ButtonLook::Normal: // ivory, like the light men
        top = QColor(255, 252, 242), bottom = QColor(232, 216, 184);
        border = QColor(140, 100, 60), edge = QColor(168, 130, 86), gloss = 130;
        break;
    case ButtonLook::Hover: // lit up in the crowns' gold
        top = QColor(255, 254, 240), bottom = QColor(253, 224, 142);
        border = QColor(184, 124, 34), edge = QColor(178, 122, 44), gloss = 160;
        break;
    case ButtonLook::Pressed: // honey maple
        top = QColor(246, 228, 190), bottom = QColor(214, 178, 120);
        border = QColor(118, 80, 44), edge = QColor(142, 100, 56), gloss = 100, drop = 1;
        break;
    }
    const qreal radius = 7;
    const QRectF face(0.5, 0.5 + drop, w - 1, h - 3);
    // The edge: the face's outline moved down to the bottom of the bitmap.
    p.setPen(QPen(border, 1));
    p.setBrush(edge);
    p.drawRoundedRect(face.translated(0, 2 - drop), radius, radius);
    QLinearGradient fill(0, face.top(), 0, face.bottom());
    fill.setColorAt(0, top);
    fill.setColorAt(1, bottom);
    p.setBrush(fill);
    p.drawRoundedRect(face, radius, radius);
    // Sheen on the upper half and a crisp inner highlight along the top.
    QLinearGradient sheen(0, face.top() + 1, 0, face.top() + face.height() / 2);
    sheen.setColorAt(0, QColor(255, 255, 255, gloss));
    sheen.setColorAt(1, QColor(255, 255, 255, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(sheen);
    p.drawRoundedRect(QRectF(2, face.top() + 1.5, w - 4, face.height() / 2), 5, 5);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(255, 255, 255, 150), 1));
    p.drawRoundedRect(face.adjusted(1, 1, -1, -1), radius - 1, radius - 1);
    p.end();
    return KeyedOnBlack(image);
}

// The frame is cut into 45-pixel tiles: rows 0..45 the top band, 45..90 the middle band (repeated
// downwards), 67..112 the bottom band; columns 0..45, 45..90 (repeated across), 62..107. So the
// borders stay within 17 pixels of the right edge and 22 of the bottom edge, and the middle tiles
// are uniform along the direction they repeat in.
//
// The walnut runs round the whole frame; the title band inside it is nearly black walnut: the
// negotiation dialogs write their titles there in white and the route dialog its heading in the mid
// blue of the dialogs' texts, and only a ground this dark carries both (white about 15:1, the blue
// about 4:1).
QImage DialogFrame() {
    const int w = 107, h = 112, cap = 4, title = 38, side = 6, foot = 8;
    const QColor walnutLight(112, 74, 44), walnutDark(72, 46, 27), gold(214, 172, 96);
    QImage image(w, h, QImage::Format_RGB32);
    QPainter p(&image);
    p.fillRect(image.rect(), QColor(251, 246, 234));
    // Even where the headings stand (about y 8..26), a little lighter below them.
    QLinearGradient band(0, cap, 0, title);
    band.setColorAt(0, QColor(28, 18, 11));
    band.setColorAt(0.65, QColor(34, 22, 13));
    band.setColorAt(1, QColor(44, 29, 17));
    p.fillRect(QRect(0, cap, w, title - cap), band);
    QLinearGradient top(0, 0, 0, cap);
    top.setColorAt(0, walnutLight);
    top.setColorAt(1, walnutDark);
    p.fillRect(QRect(0, 0, w, cap), top);
    // The band's lower edge: a walnut rule over a gold one, then the paper.
    p.fillRect(QRect(0, title - 2, w, 1), QColor(150, 110, 70));
    p.fillRect(QRect(0, title - 1, w, 1), gold);
    QLinearGradient left(0, 0, side, 0);
    left.setColorAt(0, walnutDark);
    left.setColorAt(1, walnutLight);
    p.fillRect(QRect(0, 0, side, h), left);
    QLinearGradient right(w - side, 0, w, 0);
    right.setColorAt(0, walnutLight);
    right.setColorAt(1, walnutDark);
    p.fillRect(QRect(w - side, 0, side, h), right);
    QLinearGradient bottom(0, h - foot, 0, h);
    bottom.setColorAt(0, walnutLight);
    bottom.setColorAt(1, walnutDark);
    p.fillRect(QRect(0, h - foot, w, foot), bottom);
    // Fine gold lines between the wood and what it holds.
    p.fillRect(QRect(side, cap, w - 2 * side, 1), gold);
    p.fillRect(QRect(side, cap, 1, h - cap - foot), gold);
    p.fillRect(QRect(w - side - 1, cap, 1, h - cap - foot), gold);
    p.fillRect(QRect(side, h - foot - 1, w - 2 * side, 1), gold);
    p.setPen(QColor(36, 22, 12));
    p.drawRect(QRect(0, 0, w - 1, h - 1));
    p.end();
    return image;
}

QImage CloseBox(bool active) {
    QImage image = Canvas(32, 32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF c(16, 16);
    QLinearGradient fill(0, 5, 0, 27);
    fill.setColorAt(0, active ? QColor(226, 92, 66) : QColor(140, 98, 64));
    fill.setColorAt(1, active ? QColor(170, 40, 26) : QColor(96, 62, 38));
    p.setBrush(fill);
    p.setPen(QPen(active ? QColor(255, 210, 190) : QColor(214, 172, 110), 1.4));
    p.drawEllipse(c, 11, 11);
    p.setPen(QPen(QColor(255, 248, 236), 2.4, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(c + QPointF(-4.5, -4.5), c + QPointF(4.5, 4.5));
    p.drawLine(c + QPointF(4.5, -4.5), c + QPointF(-4.5, 4.5));
    p.end();
    return KeyedOnBlack(image);
}

QImage ResultBand(int part) {
    const int h = 38, corner = 12;
    const int w = part == 1 ? 16 : 26;
    // Draw the whole ribbon once and cut the requested piece out of it.
    const int full = 26 * 2 + 16;
    QImage ribbon = Canvas(full, h);
    {
        QPainter p(&ribbon);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(0, 0, full, h + corner), corner, corner);
        QLinearGradient fill(0, 0, 0, h);
        fill.setColorAt(0, QColor(150, 160, 74));
        fill.setColorAt(0.5, QColor(112, 126, 48));
        fill.setColorAt(1, QColor(84, 96, 34));
        p.setPen(Qt::NoPen);
        p.setBrush(fill);
        p.drawPath(shape);
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(QColor(230, 234, 170, 160), 1));
        p.drawRoundedRect(QRectF(1.5, 1.5, full - 3, h + corner), corner - 1, corner - 1);
        p.fillRect(QRectF(0, h - 3, full, 2), QColor(226, 190, 90));
        p.fillRect(QRectF(0, h - 1, full, 1), QColor(70, 60, 20));
    }
    const int x = part == 0 ? 0 : part == 1 ? 26 : full - 26;
    return KeyedOnBlack(ribbon.copy(x, 0, w, h));
}

QImage StudyPattern() {
    const int s = 16;
    QImage image(s, s, QImage::Format_RGB32);
    image.fill(QColor(244, 238, 224));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(232, 222, 200), 1));
    p.drawLine(QPointF(0, s / 2.0), QPointF(s / 2.0, 0));
    p.drawLine(QPointF(s / 2.0, s), QPointF(s, s / 2.0));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(226, 214, 188));
    p.drawEllipse(QPointF(s * 0.75, s * 0.75), 1.1, 1.1);
    p.end();
    return image;
}

QImage StudyBoard(int lines) {
    // The geometry the study board uses: 33-pixel squares from (12, 12) on 354 pixels for 10x10,
    // 42-pixel squares from (12, 13) on 362 pixels for 8x8.
    const int size = lines == 10 ? 354 : 362;
    QImage image =
        Wood(QSize(size, size), WalnutTable()).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QPainter p(&image);
    BoardGeometry g;
    g.outer = QRect(0, 0, size, size);
    g.lines = lines;
    g.square = lines == 10 ? 33 : 42;
    g.firstCell = lines == 10 ? QPoint(12, 12) : QPoint(12, 13);
    DrawBoard(p, g, lines == 10 ? 7u : 9u);
    p.end();
    return image.convertToFormat(QImage::Format_RGB32);
}

QImage StudyPieces(int lines) {
    return PieceStrip(lines == 10 ? 30 : 38);
}

} // namespace tavlero::art
