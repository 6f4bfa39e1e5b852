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
    QColor top, bottom, border;
    switch (look) {
    case ButtonLook::Normal:
        top = QColor(254, 249, 238), bottom = QColor(226, 208, 174), border = QColor(140, 100, 60);
        break;
    case ButtonLook::Hover:
        top = QColor(255, 246, 218), bottom = QColor(242, 204, 128), border = QColor(176, 116, 36);
        break;
    case ButtonLook::Pressed: // lit from below, as if pushed into the table
        top = QColor(218, 198, 160), bottom = QColor(246, 234, 210), border = QColor(124, 86, 48);
        break;
    }
    const QRectF box(0.5, 0.5, w - 1, h - 1);
    QLinearGradient fill(0, 0, 0, h);
    fill.setColorAt(0, top);
    fill.setColorAt(1, bottom);
    p.setBrush(fill);
    p.setPen(QPen(border, 1));
    p.drawRoundedRect(box, 7, 7);
    if (look == ButtonLook::Pressed) {
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(QColor(90, 60, 30, 70), 1.5));
        p.drawRoundedRect(box.adjusted(1.2, 1.2, -1.2, -1.2), 6, 6);
    } else {
        // Glossy upper half and a crisp inner highlight.
        QLinearGradient gloss(0, 1, 0, h / 2.0);
        gloss.setColorAt(0, QColor(255, 255, 255, 130));
        gloss.setColorAt(1, QColor(255, 255, 255, 0));
        p.setPen(Qt::NoPen);
        p.setBrush(gloss);
        p.drawRoundedRect(QRectF(2, 2, w - 4, h / 2.0 - 1), 5, 5);
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(QColor(255, 255, 255, 150), 1));
        p.drawRoundedRect(box.adjusted(1, 1, -1, -1), 6, 6);
    }
    p.end();
    return KeyedOnBlack(image);
}

// The frame is cut into 45-pixel tiles: rows 0..45 the top band, 45..90 the middle band (repeated
// downwards), 67..112 the bottom band; columns 0..45, 45..90 (repeated across), 62..107. So the
// borders stay within 17 pixels of the right edge and 22 of the bottom edge, and the middle tiles
// are uniform along the direction they repeat in.
QImage DialogFrame() {
    const int w = 107, h = 112, title = 38, side = 6, foot = 8;
    QImage image(w, h, QImage::Format_RGB32);
    QPainter p(&image);
    p.fillRect(image.rect(), QColor(251, 246, 234));
    QLinearGradient bar(0, 0, 0, title);
    bar.setColorAt(0, QColor(112, 74, 44));
    bar.setColorAt(1, QColor(72, 46, 27));
    p.fillRect(QRect(0, 0, w, title), bar);
    p.fillRect(QRect(0, 0, w, 1), QColor(160, 118, 76));
    p.fillRect(QRect(0, title - 2, w, 1), QColor(214, 172, 96));
    p.fillRect(QRect(0, title - 1, w, 1), QColor(60, 38, 22));
    QLinearGradient left(0, 0, side, 0);
    left.setColorAt(0, QColor(72, 46, 27));
    left.setColorAt(1, QColor(112, 74, 44));
    p.fillRect(QRect(0, title, side, h - title), left);
    QLinearGradient right(w - side, 0, w, 0);
    right.setColorAt(0, QColor(112, 74, 44));
    right.setColorAt(1, QColor(72, 46, 27));
    p.fillRect(QRect(w - side, title, side, h - title), right);
    QLinearGradient bottom(0, h - foot, 0, h);
    bottom.setColorAt(0, QColor(112, 74, 44));
    bottom.setColorAt(1, QColor(72, 46, 27));
    p.fillRect(QRect(0, h - foot, w, foot), bottom);
    // Fine lines between the wood and the paper.
    p.fillRect(QRect(side, title, 1, h - title - foot), QColor(214, 172, 96));
    p.fillRect(QRect(w - side - 1, title, 1, h - title - foot), QColor(214, 172, 96));
    p.fillRect(QRect(side, h - foot - 1, w - 2 * side, 1), QColor(214, 172, 96));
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
