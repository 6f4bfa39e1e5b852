/*
 * Paints the still parts of the game window and its button images from the rectangles in
 * CSkinManager. TableBackground works strictly back to front: wood, light, title bar, board,
 * button tray, then the parchment cards with their slots and icons. The button functions take a
 * finished background and copy the patch under their rectangle, so the background has to be made
 * first and share the skin's coordinates. Their results have no alpha channel and fit only the
 * place they were cut from.
 */
#include "table_art.h"

#include "board_art.h"
#include "noise.h"
#include "piece_art.h"
#include "wand_face.h"
#include "wood.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <cmath>

namespace tavlero::art {
namespace {

// Shared by the five value icons, so they keep one colour.
const QColor kIcon(150, 118, 84);

// Moves each edge out by the given amount, so the width and height grow by twice that.
QRectF Grown(const SkinRect& r, double by) {
    return QRectF(r.ToQRect()).adjusted(-by, -by, by, by);
}

// Draws the shape on an image of its own, blurs it and puts it under the box, a little lower than
// the box itself.
void DrawSoftShadow(QPainter& p, const QRectF& box, double radius, int blur, int alpha) {
    // The margin must exceed the blur's reach plus the drop, or the shadow would end in a hard
    // edge. With blur 8 the three passes reach 12 pixels and the drop is 4.8, well within the
    // margin of 24.
    const int pad = blur * 3;
    QImage shadow((box.size() + QSizeF(2 * pad, 2 * pad)).toSize(), QImage::Format_ARGB32_Premultiplied);
    shadow.fill(Qt::transparent);
    {
        QPainter s(&shadow);
        s.setRenderHint(QPainter::Antialiasing);
        s.setPen(Qt::NoPen);
        s.setBrush(QColor(0, 0, 0, alpha));
        s.drawRoundedRect(QRectF(pad, pad + blur * 0.6, box.width(), box.height()), radius, radius);
    }
    // Stepping back by the margin puts the shape under the box again; rounding to whole pixels
    // avoids resampling the image.
    p.drawImage((box.topLeft() - QPointF(pad, pad)).toPoint(), Blurred(shadow, blur));
}

// A parchment card lying on the table.
void DrawCard(QPainter& p, const QRectF& box, double radius = 10) {
    DrawSoftShadow(p, box, radius, 8, 150);
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient fill(box.topLeft(), box.bottomLeft());
    fill.setColorAt(0, QColor(250, 244, 230));
    fill.setColorAt(1, QColor(236, 224, 202));
    p.setBrush(fill);
    p.setPen(QPen(QColor(120, 88, 56), 1));
    // The half-pixel inset centres the one-pixel pen on a pixel row, which keeps the straight
    // sides crisp. The highlight below sits one pixel further in, with a radius smaller by 1 so
    // the corners stay parallel.
    p.drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    p.setPen(QPen(QColor(255, 255, 255, 170), 1));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(box.adjusted(1.5, 1.5, -1.5, -1.5), radius - 1, radius - 1);
    p.restore();
}

// A slot pressed into the card, for the avatar, the head picture and the turn piece.
void DrawInset(QPainter& p, const QRectF& box, double radius) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient fill(box.topLeft(), box.bottomLeft());
    // Darker at the top and lighter below, the reverse of the card's fill, which makes the slot
    // look sunken.
    fill.setColorAt(0, QColor(214, 200, 176));
    fill.setColorAt(1, QColor(232, 222, 204));
    p.setBrush(fill);
    p.setPen(QPen(QColor(170, 146, 112), 1));
    p.drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    p.setPen(QPen(QColor(255, 255, 255, 200), 1));
    // A light lip just under the slot. It is shortened by the radius at both ends so it does not
    // run past the rounded corners.
    p.drawLine(QPointF(box.left() + radius, box.bottom() + 0.5),
               QPointF(box.right() - radius, box.bottom() + 0.5));
    p.restore();
}

void DrawPersonSilhouette(QPainter& p, const QRectF& box) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    // The shoulders are an ellipse that runs past the box, and this clip cuts them flat. In a box
    // of 100 they span 14 to 74 below the centre, while the clip ends at 49.
    p.setClipRect(box.adjusted(1, 1, -1, -1));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(198, 182, 156));
    const double s = std::min(box.width(), box.height());
    const QPointF c = box.center();
    p.drawEllipse(c + QPointF(0, -s * 0.12), s * 0.18, s * 0.2);
    p.drawEllipse(QRectF(c.x() - s * 0.34, c.y() + s * 0.14, s * 0.68, s * 0.6));
    p.restore();
}

void DrawHourglass(QPainter& p, QPointF c, double s) {
    QPainterPath glass;
    glass.moveTo(c + QPointF(-s * 0.35, -s * 0.45));
    glass.lineTo(c + QPointF(s * 0.35, -s * 0.45));
    // Going from the top right to the bottom left makes the two long sides cross at the centre, so
    // a single closed path gives both bulbs.
    glass.lineTo(c + QPointF(-s * 0.35, s * 0.45));
    glass.lineTo(c + QPointF(s * 0.35, s * 0.45));
    glass.closeSubpath();
    p.setPen(QPen(kIcon, std::max(1.2, s * 0.12), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(glass);
}

void DrawStopwatch(QPainter& p, QPointF c, double s) {
    p.setPen(QPen(kIcon, std::max(1.2, s * 0.12), Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(c + QPointF(0, s * 0.06), s * 0.4, s * 0.4);
    // The button starts exactly at the top of the dial: its centre is 0.06 s low and its radius
    // 0.4 s, which gives -0.34 s.
    p.drawLine(c + QPointF(0, -s * 0.34), c + QPointF(0, -s * 0.5));
    p.drawLine(c + QPointF(0, s * 0.06), c + QPointF(s * 0.18, -s * 0.12));
}

void DrawMoveArrow(QPainter& p, QPointF c, double s) {
    p.setPen(QPen(kIcon, std::max(1.2, s * 0.12), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawLine(c + QPointF(-s * 0.38, s * 0.38), c + QPointF(s * 0.34, -s * 0.34));
    QPainterPath head;
    // The head's corner lies on the same diagonal as the shaft and slightly beyond its end, so the
    // two strokes merge into one tip.
    head.moveTo(c + QPointF(-s * 0.02, -s * 0.38));
    head.lineTo(c + QPointF(s * 0.38, -s * 0.38));
    head.lineTo(c + QPointF(s * 0.38, s * 0.02));
    p.drawPath(head);
}

void DrawDisc(QPainter& p, QPointF c, double s) {
    p.setPen(QPen(kIcon, std::max(1.2, s * 0.12)));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(c, s * 0.42, s * 0.42);
    p.drawEllipse(c, s * 0.2, s * 0.2);
}

void DrawPlus(QPainter& p, QPointF c, double s) {
    p.setPen(QPen(kIcon, std::max(1.2, s * 0.14), Qt::SolidLine, Qt::RoundCap));
    p.drawLine(c + QPointF(-s * 0.38, 0), c + QPointF(s * 0.38, 0));
    p.drawLine(c + QPointF(0, -s * 0.38), c + QPointF(0, s * 0.38));
}

// The small icon in front of a value, to the left of its rectangle.
template <typename F> void IconBefore(QPainter& p, const SkinRect& r, F draw) {
    // The icon's right side ends 4 pixels before the rectangle. A height of 12 gives s 10.8 and a
    // centre 9.4 to the left, so the icon covers 14.8 to 4 pixels left of it. The draw functions
    // change pen and brush freely because this function saves and restores the painter.
    const double s = std::min(14.0, r.Height() * 0.9);
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    draw(p, QPointF(r.left - s * 0.5 - 4, r.top + r.Height() / 2.0), s);
    p.restore();
}

// Lays out one player's card from the skin rectangles. Only the card, empty slots, placeholder
// figures and icons are painted here; no names, numbers or turn piece.
void DrawPlayerCard(QPainter& p, const SkinRect& show, const SkinRect& head, const SkinRect& colour,
                    const SkinRect& user, const SkinRect& total, const SkinRect& pace, const SkinRect& num,
                    const SkinRect& count, double right) {
    // The card takes its left edge and height from the avatar with a margin of 10, but its right
    // edge from the caller. With show.left 600 and right 800 it starts at 590 and is 210 wide.
    const QRectF card(show.left - 10, show.top - 10, right - (show.left - 10), show.Height() + 20);
    DrawCard(p, card);
    const QRectF avatar = QRectF(show.ToQRect());
    DrawInset(p, avatar, 8);
    DrawPersonSilhouette(p, avatar);
    DrawInset(p, Grown(head, 1), 5);
    DrawPersonSilhouette(p, Grown(head, 0));
    // Half of the grown width as radius makes the slot round when the rectangle is square: a width
    // of 20 grows to 22 and gets radius 11.
    DrawInset(p, Grown(colour, 1), (colour.Width() + 2) / 2.0);
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(196, 176, 146), 1));
    // The extra half pixel centres the thin line on one pixel row.
    const double lineY = user.bottom + 5.5;
    p.drawLine(QPointF(head.left, lineY), QPointF(right - 10, lineY));
    p.restore();
    IconBefore(p, total, DrawHourglass);
    IconBefore(p, pace, DrawStopwatch);
    IconBefore(p, num, DrawMoveArrow);
    IconBefore(p, count, DrawDisc);
}

void DrawTitleBar(QPainter& p, const CSkinManager& skin, int height) {
    const QRectF bar(0, 0, skin.size.cx, height);
    QLinearGradient g(bar.topLeft(), bar.bottomLeft());
    // Not quite opaque, so a trace of the wood grain shows through the bar.
    g.setColorAt(0, QColor(38, 24, 15, 235));
    g.setColorAt(1, QColor(24, 15, 9, 235));
    p.fillRect(bar, g);
    // The gold line takes the bar's last row and the dark one the row just below it, so the bar
    // covers height + 1 rows in all.
    p.fillRect(QRectF(0, height - 1, skin.size.cx, 1), QColor(214, 172, 96, 150));
    p.fillRect(QRectF(0, height, skin.size.cx, 1), QColor(0, 0, 0, 120));
    // The table's emblem in front of the title: a small crowned piece.
    const double s = height * 0.72;
    p.save();
    // The emblem ends 8 pixels before the title and is centred vertically. A bar of 40 gives s
    // 28.8 and a top of 5.6.
    DrawPiece(p, QRectF(skin.titlexoffset - s - 8, (height - s) / 2.0, s, s), 0, true);
    p.restore();
}

void DrawButtonTray(QPainter& p, const SkinRect& r) {
    const QRectF tray = Grown(r, 5);
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor(0, 0, 0, 70));
    p.setPen(QPen(QColor(0, 0, 0, 110), 1));
    p.drawRoundedRect(tray, 9, 9);
    p.setPen(QPen(QColor(255, 226, 180, 40), 1));
    // A faint light line under the dark tray, shortened by the corner radius of 9, makes it look
    // pressed into the table.
    p.drawLine(QPointF(tray.left() + 9, tray.bottom() + 0.5), QPointF(tray.right() - 9, tray.bottom() + 0.5));
    p.restore();
}

} // namespace

// Composes the whole window picture. Later steps cover earlier ones, so a new element belongs
// after whatever it lies on.
QImage TableBackground(const CSkinManager& skin, int lines) {
    const QSize size = skin.size.ToQSize();
    QImage image = Wood(size, WalnutTable()).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QPainter p(&image);

    // Light falls on the middle of the table; the edges stay darker.
    QRadialGradient vignette(QPointF(size.width() * 0.42, size.height() * 0.45), size.width() * 0.75);
    vignette.setColorAt(0, QColor(255, 230, 190, 22));
    // The clear stop splits the gradient in two: warm light fades out up to here, then darkness
    // grows. In a window 1000 wide the turn comes 450 pixels from the light's centre and full
    // darkness at 750; beyond that the last colour continues.
    vignette.setColorAt(0.6, QColor(0, 0, 0, 0));
    vignette.setColorAt(1, QColor(0, 0, 0, 120));
    p.fillRect(image.rect(), vignette);

    // Adding the top margin below the exit button centres the button in the bar: a top of 6 and a
    // bottom of 30 give a height of 36.
    const int titleHeight = skin.sysbtnexit.bottom + skin.sysbtnexit.top;
    DrawTitleBar(p, skin, titleHeight);

    // Board.
    const QRect boardRect = skin.chessboardrect.ToQRect();
    DrawBoardShadow(p, boardRect, 12);
    BoardGeometry g;
    g.outer = boardRect;
    g.lines = lines;
    // Only the horizontal interval is used, so the squares are as high as they are wide.
    g.square = skin.pieceintervalsize.cx;
    // Taking off half a square turns a centre into a corner, relative to the board's top left. An
    // offset of 40 with squares of 50 gives 15. The halving is in integers, so an odd square loses
    // half a pixel.
    g.firstCell =
        boardRect.topLeft() + QPoint(skin.chessoffset.x - g.square / 2, skin.chessoffset.y - g.square / 2);
    DrawBoard(p, g, lines == 10 ? 101u : 64u);

    DrawButtonTray(p, skin.buttonboardrect);

    // Player cards, the time settings between them, the people list, the chat and the advertisement.
    const double right = skin.topcolorrect.right + 10;
    DrawPlayerCard(p, skin.topshowrect, skin.topheadpicrect, skin.topcolorrect, skin.topusernamerect,
                   skin.toptotaltimerect, skin.toppacetimerect, skin.toppacenumrect, skin.toppiececount,
                   right);
    DrawPlayerCard(p, skin.bottomshowrect, skin.bottomheadpicrect, skin.bottomcolorrect,
                   skin.bottomusernamerect, skin.bottomtotaltimerect, skin.bottompacetimerect,
                   skin.bottompacenumrect, skin.bottompiececount, right);
    // Uses the same left margin of 10 as the player cards, so all three start in one column.
    const QRectF strip(skin.topshowrect.left - 10, skin.totaltimerect.top - 6,
                       right - (skin.topshowrect.left - 10), skin.totaltimerect.Height() + 12);
    DrawCard(p, strip, 8);
    IconBefore(p, skin.totaltimerect, DrawHourglass);
    IconBefore(p, skin.pacetimerect, DrawStopwatch);
    IconBefore(p, skin.paceaddtimerect, DrawPlus);
    // Growing by 4 leaves a parchment border visible around the list; the chat below gets the
    // same.
    DrawCard(p, Grown(skin.userlistrect, 4), 8);
    DrawCard(p, Grown(skin.chatrect, 4), 8);
    DrawCard(p, QRectF(skin.m_advRect.ToQRect()), 8);
    DrawInset(p, QRectF(skin.m_advRect.ToQRect()).adjusted(4, 4, -4, -4), 5);

    // A fine highlight just inside the window's rounded outline.
    p.setRenderHint(QPainter::Antialiasing);
    // DrawCard and DrawInset restore the painter when they finish, so pen, brush and smoothing are
    // set afresh for this outline.
    p.setPen(QPen(QColor(255, 220, 170, 40), 1));
    p.setBrush(Qt::NoBrush);
    // The skin's corner size is treated as a full width and height, while Qt expects radii: a size
    // of 20 becomes 10.
    p.drawRoundedRect(QRectF(image.rect()).adjusted(0.5, 0.5, -0.5, -0.5), skin.rectangle.cx / 2.0,
                      skin.rectangle.cy / 2.0);
    p.end();
    // The result has no alpha channel. The corners outside the rounded outline are still painted
    // here, not cut away.
    return image.convertToFormat(QImage::Format_RGB32);
}

namespace {

// Draws one symbol centred in the box, scaled by its shorter side: 24 gives s 14.88 and a pen of
// about 1.9. Pen and brush stay changed afterwards, so the caller must set its own before drawing
// shapes again. A Glyph value without a case draws nothing.
void DrawGlyph(QPainter& p, const QRectF& box, Glyph glyph, const QColor& colour) {
    const QPointF c = box.center();
    const double s = std::min(box.width(), box.height()) * 0.62;
    const double w = std::max(1.5, s * 0.13);
    p.setPen(QPen(colour, w, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    switch (glyph) {
    case Glyph::Minimise:
        p.drawLine(c + QPointF(-s * 0.4, s * 0.25), c + QPointF(s * 0.4, s * 0.25));
        break;
    case Glyph::Close:
        p.drawLine(c + QPointF(-s * 0.32, -s * 0.32), c + QPointF(s * 0.32, s * 0.32));
        p.drawLine(c + QPointF(s * 0.32, -s * 0.32), c + QPointF(-s * 0.32, s * 0.32));
        break;
    case Glyph::Hall: {
        // One path with three open strokes, roof, walls and door, each begun by a moveTo so that
        // no line joins them.
        QPainterPath house;
        house.moveTo(c + QPointF(-s * 0.5, -s * 0.02));
        house.lineTo(c + QPointF(0, -s * 0.48));
        house.lineTo(c + QPointF(s * 0.5, -s * 0.02));
        house.moveTo(c + QPointF(-s * 0.34, -s * 0.14));
        house.lineTo(c + QPointF(-s * 0.34, s * 0.44));
        house.lineTo(c + QPointF(s * 0.34, s * 0.44));
        house.lineTo(c + QPointF(s * 0.34, -s * 0.14));
        house.moveTo(c + QPointF(-s * 0.1, s * 0.44));
        house.lineTo(c + QPointF(-s * 0.1, s * 0.12));
        house.lineTo(c + QPointF(s * 0.1, s * 0.12));
        house.lineTo(c + QPointF(s * 0.1, s * 0.44));
        p.drawPath(house);
        break;
    }
    case Glyph::Settings: {
        QPainterPath gear;
        const int teeth = 8;
        for (int i = 0; i < teeth * 2; ++i) {
            // Each of the 16 steps covers 22.5 degrees, even ones on the outer radius and odd ones
            // on the inner. Step 0 runs from -11.25 to 11.25 degrees at 0.48 s and step 1 goes on
            // to 33.75 at 0.36 s; the jump in radius at the shared angle forms the tooth's flank.
            const double a0 = (i - 0.5) * M_PI / teeth, a1 = (i + 0.5) * M_PI / teeth;
            const double r = (i % 2 == 0) ? s * 0.48 : s * 0.36;
            const QPointF p0 = c + QPointF(std::cos(a0) * r, std::sin(a0) * r);
            const QPointF p1 = c + QPointF(std::cos(a1) * r, std::sin(a1) * r);
            if (i == 0) {
                gear.moveTo(p0);
            } else {
                gear.lineTo(p0);
            }
            gear.lineTo(p1);
        }
        gear.closeSubpath();
        p.setPen(QPen(colour, w * 0.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPath(gear);
        p.drawEllipse(c, s * 0.14, s * 0.14);
        break;
    }
    case Glyph::Help: {
        p.drawEllipse(c, s * 0.48, s * 0.48);
        QPainterPath q;
        q.moveTo(c + QPointF(-s * 0.16, -s * 0.12));
        // The first curve arches over the top, and the second starts where it ends and bends back
        // to the middle as the stem.
        q.cubicTo(c + QPointF(-s * 0.16, -s * 0.34), c + QPointF(s * 0.18, -s * 0.34),
                  c + QPointF(s * 0.17, -s * 0.13));
        q.cubicTo(c + QPointF(s * 0.16, s * 0.0), c + QPointF(0, s * 0.0), c + QPointF(0, s * 0.12));
        p.setPen(QPen(colour, w * 0.85, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPath(q);
        // Without a pen the dot keeps its exact radius; a stroke would make it thicker than
        // intended for its size.
        p.setPen(Qt::NoPen);
        p.setBrush(colour);
        p.drawEllipse(c + QPointF(0, s * 0.28), w * 0.55, w * 0.55);
        break;
    }
    case Glyph::Exit: {
        // The frame is left open on the right, and the arrow below starts inside it and leaves
        // through the gap.
        QPainterPath door;
        door.moveTo(c + QPointF(s * 0.05, -s * 0.46));
        door.lineTo(c + QPointF(-s * 0.42, -s * 0.46));
        door.lineTo(c + QPointF(-s * 0.42, s * 0.46));
        door.lineTo(c + QPointF(s * 0.05, s * 0.46));
        p.drawPath(door);
        p.drawLine(c + QPointF(-s * 0.14, 0), c + QPointF(s * 0.5, 0));
        QPainterPath head;
        head.moveTo(c + QPointF(s * 0.3, -s * 0.2));
        head.lineTo(c + QPointF(s * 0.5, 0));
        head.lineTo(c + QPointF(s * 0.3, s * 0.2));
        p.drawPath(head);
        break;
    }
    }
}

} // namespace

// Returns three frames side by side: normal, pressed, mouse over. Whoever cuts the strip depends
// on this order and on each frame being as wide as the rectangle; a width of 40 puts them at 0, 40
// and 80.
QImage WindowButton(const QImage& background, const SkinRect& rect, Glyph glyph) {
    const int w = rect.Width(), h = rect.Height();
    QImage strip(w * 3, h, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&strip);
    p.setRenderHint(QPainter::Antialiasing);
    for (int frame = 0; frame < 3; ++frame) {
        const QRectF box(frame * w, 0, w, h);
        // A new QImage has undefined pixels, so this copy must cover the whole frame, which needs
        // a rectangle that lies inside the background.
        p.drawImage(QPointF(frame * w, 0), background, rect.ToQRect());
        const bool danger = glyph == Glyph::Close;
        QColor glyphColour(232, 214, 186);
        if (frame == 1) { // pressed
            p.setPen(QPen(QColor(0, 0, 0, 120), 1));
            p.setBrush(danger ? QColor(150, 36, 26) : QColor(0, 0, 0, 90));
            p.drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), 5, 5);
            glyphColour = QColor(255, 244, 226);
        } else if (frame == 2) { // mouse over
            p.setPen(QPen(QColor(255, 230, 190, 90), 1));
            p.setBrush(danger ? QColor(196, 56, 40) : QColor(255, 230, 190, 46));
            p.drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), 5, 5);
            glyphColour = QColor(255, 255, 255);
        }
        // The pressed symbol moves down by a pixel, so it seems to give way under the mouse.
        DrawGlyph(p, frame == 1 ? box.translated(0, 1) : box, glyph, glyphColour);
    }
    p.end();
    return strip.convertToFormat(QImage::Format_RGB32);
}

// Makes a single image, without separate frames for pressed or mouse over.
QImage ActionButton(const QImage& background, const SkinRect& rect) {
    QImage image = background.copy(rect.ToQRect()).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(image.rect()).adjusted(1.5, 1.5, -1.5, -1.5);
    // A wand with sparks.
    DrawWandFace(p, box);
    const QPointF c = box.center();
    const double s = box.width();
    p.setPen(QPen(QColor(255, 214, 90), s * 0.08, Qt::SolidLine, Qt::RoundCap));
    // A short gold stroke running up and to the right, from 4 to 6.4 pixels off the centre on each
    // axis when s is 40.
    p.drawLine(c + QPointF(s * 0.1, -s * 0.1), c + QPointF(s * 0.16, -s * 0.16));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 226, 120));
    // Eight corners 45 degrees apart alternate between r and 0.35 r, which gives a star with four
    // points along the axes. It fills with the painter's current brush, so pen and brush must be
    // set before the calls.
    const auto star = [&](QPointF at, double r) {
        QPainterPath path;
        for (int i = 0; i < 8; ++i) {
            const double a = i * M_PI / 4, rr = (i % 2 == 0) ? r : r * 0.35;
            const QPointF q = at + QPointF(std::cos(a) * rr, std::sin(a) * rr);
            i == 0 ? path.moveTo(q) : path.lineTo(q);
        }
        path.closeSubpath();
        p.drawPath(path);
    };
    // One large and two small stars: 5.2 and 2.8 pixels in radius when s is 40. The offsets plus
    // radii stay below half of s, so no star is cut off at the sides.
    star(c + QPointF(s * 0.2, -s * 0.22), s * 0.13);
    star(c + QPointF(-s * 0.05, -s * 0.26), s * 0.07);
    star(c + QPointF(s * 0.26, s * 0.04), s * 0.07);
    p.end();
    return image.convertToFormat(QImage::Format_RGB32);
}

} // namespace tavlero::art
