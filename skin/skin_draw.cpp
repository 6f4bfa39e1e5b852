/*
 * Paints skin bitmaps at sizes other than their own without blurring them, along with the dialogs'
 * tiled frame and the capture route. DrawBitmapPart copies directly when the sizes match and
 * otherwise has DrawNinePart compose the picture on a canvas. DrawNinePart fills the centre in
 * small blocks and lays four edge bands with DrawBand, which cuts each band into pieces for
 * DrawTransparent. Black is keyed out in the bands, while the centre and the direct copy keep it.
 * No state is held between calls.
 */
#include "skin/skin_draw.h"

#include <QPainter>
#include <algorithm>

namespace tavlero {
namespace {

// The source area with key-coloured pixels made fully transparent.
QImage KeyedCopy(const QImage& source, const QRect& area, Colour key) {
    // The conversion gives one 32-bit QRgb per pixel, which the loop below relies on when it reads
    // the scan lines as QRgb.
    QImage part = source.copy(area).convertToFormat(QImage::Format_ARGB32);
    const QRgb keyRgb = qRgb(ColourRed(key), ColourGreen(key), ColourBlue(key));
    for (int y = 0; y < part.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(part.scanLine(y));
        for (int x = 0; x < part.width(); ++x) {
            // Alpha is masked off on both sides, so a pixel matches by its colour alone. Writing 0
            // clears its alpha too, and drawing it then leaves the destination unchanged.
            if ((line[x] & 0x00FFFFFFu) == (keyRgb & 0x00FFFFFFu)) {
                line[x] = 0;
            }
        }
    }
    return part;
}

// How far the corner pieces and edge bands reach in from each side of the source, in pixels.
struct Margins {
    int left = 0, top = 0, right = 0, bottom = 0;
};

// A strip of the source, laid along one band of the destination: start piece, repeated middle, end
// piece. `horizontal` says whether the band runs left to right.
void DrawBand(QPainter& p, const QImage& bmp, bool horizontal, int destStart, int destLength, int destCross,
              int crossSize, int srcStart, int srcLength, int srcCross, int startPiece, int endPiece) {
    if (destLength <= 0 || crossSize <= 0 || srcLength <= 0) {
        return;
    }
    // Corners larger than the band share the band in proportion.
    if (startPiece + endPiece > destLength) {
        // With pieces of 30 and 10 on a band of 20, the start gets 20 * 30 / 40 = 15 and the end
        // the remaining 5. Taking the end by subtraction makes the two fill the band exactly, so
        // the middle loop below draws nothing.
        const int total = startPiece + endPiece;
        startPiece = total > 0 ? destLength * startPiece / total : 0;
        endPiece = destLength - startPiece;
    }
    int midStart = srcStart + startPiece;
    int midLength = srcLength - startPiece - endPiece;
    if (midLength <= 0) {
        // Halves for the corners leave no middle: repeat the middle third of the source instead.
        midStart = srcStart + srcLength / 3;
        // For a source 10 long with halves of 5 and 5, the middle starts at offset 3 and is 3
        // long. At least 1 is needed because this length is the step of the loop below, which
        // would not end with 0.
        midLength = std::max(1, srcLength / 3);
    }
    // Source and destination lengths are equal here, so a piece is cut to fit and never scaled.
    // For a vertical band the along and across coordinates just swap places.
    auto piece = [&](int dPos, int len, int sPos) {
        if (len <= 0) {
            return;
        }
        if (horizontal) {
            DrawTransparent(p, dPos, destCross, len, crossSize, bmp, sPos, srcCross, len, crossSize,
                            kKeyBlack);
        } else {
            DrawTransparent(p, destCross, dPos, crossSize, len, bmp, srcCross, sPos, crossSize, len,
                            kKeyBlack);
        }
    };
    piece(destStart, startPiece, srcStart);
    const int middleEnd = destStart + destLength - endPiece;
    // The last repeat is cut where the end piece begins. A band of 100 with ends of 10 and a
    // middle of 30 gets middles at 10, 40 and 70, the last one 20 long.
    for (int d = destStart + startPiece; d < middleEnd; d += midLength) {
        piece(d, std::min(midLength, middleEnd - d), midStart);
    }
    // Measured back from the source's end, so a shortened end piece still shows the outermost
    // pixels.
    piece(middleEnd, endPiece, srcStart + srcLength - endPiece);
}

} // namespace

void DrawTransparent(QPainter& dest, int x, int y, int width, int height, const QImage& source, int sx,
                     int sy, int sw, int sh, Colour key) {
    if (width <= 0 || height <= 0 || sw <= 0 || sh <= 0 || source.isNull()) {
        return;
    }
    // The key is removed before scaling, and nearest-pixel scaling blends no colours, so no fringe
    // of the key colour appears around the shape.
    QImage part = KeyedCopy(source, QRect(sx, sy, sw, sh), key);
    if (part.width() != width || part.height() != height) {
        part = part.scaled(width, height, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    }
    dest.drawImage(x, y, part);
}

void DrawBitmapPart(QPainter& dest, const QRect& destRect, const QImage& bitmap, const QRect& sourceRect,
                    std::optional<QRect> inner) {
    if (bitmap.isNull() || destRect.width() <= 0 || destRect.height() <= 0) {
        return;
    }
    if (destRect.size() == sourceRect.size()) {
        dest.drawImage(destRect.topLeft(), bitmap, sourceRect);
        return;
    }
    // The canvas starts fully transparent, so where the bands key out black, whatever is already
    // on the destination shows through.
    QImage canvas(destRect.size(), QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    {
        // The inner scope ends this painter before the canvas itself is drawn.
        QPainter p(&canvas);
        DrawNinePart(p, QRect(QPoint(0, 0), destRect.size()), bitmap, sourceRect, inner, true);
    }
    dest.drawImage(destRect.topLeft(), canvas);
}

void DrawNinePart(QPainter& dest, const QRect& destRect, const QImage& bitmap,
                  std::optional<QRect> sourceRect, std::optional<QRect> inner, bool fillCentre) {
    if (bitmap.isNull() || destRect.width() <= 0 || destRect.height() <= 0) {
        return;
    }
    const QRect src = sourceRect.value_or(bitmap.rect());
    if (src.width() <= 0 || src.height() <= 0) {
        return;
    }
    Margins m;
    if (inner) {
        m.left = inner->left() - src.left();
        m.top = inner->top() - src.top();
        // Edges are taken as left plus width because QRect::right() is one pixel less. For a
        // source 100 wide from 0 and an inner area from 10 that is 80 wide, the right margin is
        // 100 - 90 = 10.
        m.right = (src.left() + src.width()) - (inner->left() + inner->width());
        m.bottom = (src.top() + src.height()) - (inner->top() + inner->height());
    } else {
        // Without an inner area the source is split into quarters, each one a corner.
        m.left = m.right = src.width() / 2;
        m.top = m.bottom = src.height() / 2;
    }
    m.left = std::clamp(m.left, 0, bitmap.width());
    m.right = std::clamp(m.right, 0, bitmap.width());
    m.top = std::clamp(m.top, 0, bitmap.height());
    m.bottom = std::clamp(m.bottom, 0, bitmap.height());

    const int dx = destRect.left(), dy = destRect.top();
    const int dw = destRect.width(), dh = destRect.height();

    if (fillCentre) {
        const QRect destCentre(dx + m.left, dy + m.top, dw - m.left - m.right, dh - m.top - m.bottom);
        // Halves of an even size leave a centre of 0, so at least one pixel is kept to be
        // stretched over the blocks.
        const QRect srcCentre(src.left() + m.left, src.top() + m.top,
                              std::max(1, src.width() - m.left - m.right),
                              std::max(1, src.height() - m.top - m.bottom));
        if (destCentre.width() > 0 && destCentre.height() > 0) {
            for (int by = 0; by < destCentre.height(); by += 4) {
                for (int bx = 0; bx < destCentre.width(); bx += 4) {
                    const int sx =
                        srcCentre.left() + int(qint64(bx) * srcCentre.width() / destCentre.width());
                    const int sy =
                        srcCentre.top() + int(qint64(by) * srcCentre.height() / destCentre.height());
                    const QRect block(destCentre.left() + bx, destCentre.top() + by,
                                      std::min(4, destCentre.width() - bx),
                                      std::min(4, destCentre.height() - by));
                    // A block never reaches past the source centre; a centre smaller than the block is
                    // stretched.
                    const QRect from = QRect(sx, sy, block.width(), block.height()).intersected(srcCentre);
                    if (from.size() == block.size()) {
                        dest.drawImage(block.topLeft(), bitmap, from);
                    } else if (!from.isEmpty()) {
                        dest.drawImage(block, bitmap, from);
                    }
                }
            }
        }
    }
    // Top and bottom bands run across the whole width; left and right bands down the whole height.
    DrawBand(dest, bitmap, true, dx, dw, dy, std::min(m.top, dh), src.left(), src.width(), src.top(), m.left,
             m.right);
    DrawBand(dest, bitmap, true, dx, dw, dy + dh - std::min(m.bottom, dh), std::min(m.bottom, dh), src.left(),
             src.width(), src.top() + src.height() - m.bottom, m.left, m.right);
    DrawBand(dest, bitmap, false, dy, dh, dx, std::min(m.left, dw), src.top(), src.height(), src.left(),
             m.top, m.bottom);
    DrawBand(dest, bitmap, false, dy, dh, dx + dw - std::min(m.right, dw), std::min(m.right, dw), src.top(),
             src.height(), src.left() + src.width() - m.right, m.top, m.bottom);
}

void DrawTiledFrame(QPainter& dest, const QSize& client, const QImage& frame) {
    if (frame.isNull() || client.isEmpty()) {
        return;
    }
    const int t = kFrameTile;
    const int w = client.width(), h = client.height();
    const auto row = [&](int y, int sy) {
        dest.drawImage(QPoint(0, y), frame, QRect(0, sy, t, t));
        // The last tile is drawn after the loop and may cover part of the one before it, so any
        // width is filled without scaling. At width 200 the tiles start at 0, 45, 90 and 135, and
        // the last at 155.
        for (int x = t; x < w - t; x += t) {
            dest.drawImage(QPoint(x, y), frame, QRect(t, sy, t, t));
        }
        dest.drawImage(QPoint(w - t, y), frame, QRect(frame.width() - t, sy, t, t));
    };
    row(0, 0);
    for (int y = t; y < h - t; y += t) {
        row(y, t);
    }
    row(h - t, frame.height() - t);
}

void DrawRoutePreview(QPainter& dest, std::span<const QPoint> centres) {
    if (centres.empty()) {
        return;
    }
    const QColor line(140, 240, 43, 200);
    const QColor dot(140, 240, 43, 255);
    constexpr int kWidth = 5;
    constexpr int kDotRadius = 5;
    constexpr int kDotDiameter = 11;
    dest.save();
    dest.setRenderHint(QPainter::Antialiasing);
    dest.setPen(QPen(line, kWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // A single centre gives no line, just its dot.
    for (std::size_t i = 1; i < centres.size(); ++i) {
        dest.drawLine(centres[i - 1], centres[i]);
    }
    // Without an outline the dots keep their exact size. They are opaque and drawn after the
    // lines, so they hide the joints where translucent segments overlap.
    dest.setPen(Qt::NoPen);
    dest.setBrush(dot);
    for (const QPoint c : centres) {
        // The diameter is twice the radius plus the centre pixel, so a dot reaches 5 pixels to
        // each side of its centre.
        dest.drawEllipse(QRect(c.x() - kDotRadius, c.y() - kDotRadius, kDotDiameter, kDotDiameter));
    }
    dest.restore();
}

} // namespace tavlero
