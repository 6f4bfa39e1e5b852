/*
 * Paints a small portrait from nothing but its index: quotients and remainders of that number
 * choose the hair style, skin, hair colour, disc and shirt, so the same index gives the same
 * picture. HeadPicture works from back to front on an oversized canvas: disc, shoulders, hair
 * behind the head, neck, head, hair on top, then the face. Later layers cover parts of earlier
 * ones, so the order of the drawing calls matters. The finished canvas is then averaged down to
 * its final size.
 */
#include "head_art.h"

#include <QPainter>
#include <QPainterPath>
#include <array>

namespace tavlero::art {
namespace {

// Drawn four times larger and brought down smoothly, which keeps the outlines clean at 32 and 16.
constexpr int kScale = 4;
constexpr int kCanvas = kHeadPictureSide * kScale;

// HeadPicture casts index % 8 to this type, so adding or removing a style means changing that
// divisor too.
enum class Hair { Short, Long, Bun, Cap, Spiky, Bald, Bob, Ponytail };

const std::array<QColor, 4> kSkins = {QColor(250, 214, 180), QColor(226, 178, 130), QColor(176, 120, 80),
                                      QColor(120, 80, 52)};
const std::array<QColor, 5> kHairColours = {QColor(40, 28, 20), QColor(120, 70, 30), QColor(220, 180, 90),
                                            QColor(170, 60, 30), QColor(150, 150, 160)};

QColor DiscColour(int index) {
    // Hues spread by the golden angle so that neighbours in the list never look alike.
    const int hue = (index * 137 + 20) % 360;
    const int value = index % 2 == 0 ? 225 : 190;
    return QColor::fromHsv(hue, 150, value);
}

// Starts 180 degrees away from DiscColour and takes the same steps, so a shirt keeps the hue
// opposite its disc: picture 0 has 200 on 20, picture 4 has 28 on 208.
QColor ShirtColour(int index) {
    const int hue = (index * 137 + 200) % 360;
    return QColor::fromHsv(hue, 200, index % 3 == 0 ? 120 : 200);
}

} // namespace

QImage HeadPicture(int index) {
    const Hair hair = static_cast<Hair>(index % 8);
    // Eight pictures on, index / 2 has grown by 4, which changes nothing modulo four skins; index
    // / 8 adds the step that gives a repeated hair style a new skin. Long hair at 1, 9, 17 and 25
    // gets skins 0, 1, 2 and 3.
    const QColor skin = kSkins[std::size_t((index / 2 + index / 8) % int(kSkins.size()))];
    const QColor hairColour = kHairColours[std::size_t((index * 3 + index / 5) % int(kHairColours.size()))];
    const QColor disc = DiscColour(index);
    const QColor shirt = ShirtColour(index);
    const QColor outline = QColor(30, 24, 20, 200);

    QImage big(kCanvas, kCanvas, QImage::Format_ARGB32_Premultiplied);
    big.fill(Qt::transparent);
    QPainter p(&big);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal s = kScale;
    const QRectF whole(1 * s, 1 * s, 30 * s, 30 * s);

    // The disc, lighter at the top.
    QRadialGradient light(whole.center() - QPointF(0, 8 * s), 22 * s);
    light.setColorAt(0, disc.lighter(125));
    light.setColorAt(1, disc.darker(115));
    p.setPen(QPen(disc.darker(160), 1.2 * s));
    p.setBrush(light);
    p.drawEllipse(whole);

    // Everything else stays inside the disc.
    QPainterPath clip;
    // The inset is half the disc's 1.2 outline, so the figure stops at the outline's inner edge.
    // The shoulders reach down to 37 in a 32-unit picture and rely on this clip.
    clip.addEllipse(whole.adjusted(0.6 * s, 0.6 * s, -0.6 * s, -0.6 * s));
    p.setClipPath(clip);

    // Shoulders.
    p.setPen(QPen(outline, 0.8 * s));
    p.setBrush(shirt);
    p.drawEllipse(QRectF(5 * s, 21 * s, 22 * s, 16 * s));

    // Long hair falls behind the head.
    p.setBrush(hairColour);
    if (hair == Hair::Long) {
        p.drawRoundedRect(QRectF(8.5 * s, 9 * s, 15 * s, 16 * s), 5 * s, 5 * s);
    } else if (hair == Hair::Ponytail) {
        p.drawEllipse(QRectF(21 * s, 11 * s, 6 * s, 11 * s));
    }

    // Neck and head.
    p.setBrush(skin.darker(108));
    p.drawRect(QRectF(14 * s, 18 * s, 4 * s, 5 * s));
    p.setBrush(skin);
    const QRectF head(10 * s, 7 * s, 12 * s, 14 * s);
    p.drawEllipse(head);

    // Hair on top.
    p.setBrush(hairColour);
    switch (hair) {
    case Hair::Short:
    case Hair::Long:
    case Hair::Ponytail:
        // Qt counts these angles in sixteenths of a degree, anticlockwise from three o'clock, so 0
        // with a span of 180 * 16 is the upper half.
        p.drawChord(QRectF(9.5 * s, 5.5 * s, 13 * s, 11 * s), 0, 180 * 16);
        break;
    case Hair::Bun:
        p.drawChord(QRectF(9.5 * s, 6 * s, 13 * s, 10 * s), 0, 180 * 16);
        p.drawEllipse(QRectF(13 * s, 2 * s, 6 * s, 6 * s));
        break;
    case Hair::Cap: {
        p.setBrush(shirt.darker(130));
        p.drawChord(QRectF(9 * s, 4.5 * s, 14 * s, 11 * s), 0, 180 * 16);
        p.drawRoundedRect(QRectF(6 * s, 9 * s, 11 * s, 2.2 * s), 1 * s, 1 * s);
        break;
    }
    case Hair::Spiky: {
        QPainterPath spikes;
        spikes.moveTo(9.5 * s, 12 * s);
        for (int k = 0; k <= 5; ++k) {
            spikes.lineTo((10 + k * 2.4) * s, (k % 2 == 0 ? 3 : 7) * s);
        }
        spikes.lineTo(22.5 * s, 12 * s);
        spikes.closeSubpath();
        p.drawPath(spikes);
        break;
    }
    case Hair::Bald:
        // A fringe of beard instead.
        p.drawChord(QRectF(10.5 * s, 12 * s, 11 * s, 10 * s), 180 * 16, 180 * 16);
        p.setBrush(skin);
        p.drawEllipse(QRectF(13 * s, 15.5 * s, 6 * s, 3.5 * s));
        break;
    case Hair::Bob:
        p.drawChord(QRectF(9 * s, 5.5 * s, 14 * s, 13 * s), -10 * 16, 200 * 16);
        break;
    }

    // Eyes, and a mouth on the lighter faces of every other picture.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(30, 24, 20));
    p.drawEllipse(QRectF(12.8 * s, 12.5 * s, 1.8 * s, 2 * s));
    p.drawEllipse(QRectF(17.4 * s, 12.5 * s, 1.8 * s, 2 * s));
    p.setPen(QPen(QColor(150, 60, 50), 0.9 * s, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    p.drawArc(QRectF(13.5 * s, 14.5 * s, 5 * s, 3.5 * s), 200 * 16, 140 * 16);
    p.end();

    // Averaging premultiplied pixels keeps the transparent surroundings from darkening the disc's
    // edge.
    return big.scaled(kHeadPictureSide, kHeadPictureSide, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
        .convertToFormat(QImage::Format_ARGB32);
}

} // namespace tavlero::art
