/*
 * Paints small picture sequences in code with QPainter and returns them as lists of QImage.
 * AnimationFrames steps a time value from 0 to 1 and has Draw paint one animation at each step,
 * with Heart and StarPath supplying outlines. The question mark, avatar and advert functions paint
 * their own frames without Draw, and PreviewOf shrinks one frame of a finished list to a tile. No
 * state is kept between calls, so each frame depends only on its arguments and its index.
 */
#include "animations.h"

#include <QPainter>
#include <QPainterPath>
#include <QtMath>

namespace tavlero::art {
namespace {

constexpr int kFrames = 14;

QImage Blank(QSize size) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, so it must be cleared before anything is painted over
    // it.
    image.fill(Qt::transparent);
    return image;
}

// Starts at the lower tip, curves up the left lobe to the dip at 0.45 s above the centre, and
// returns down the mirrored right lobe.
QPainterPath Heart(QPointF c, double s) {
    QPainterPath path;
    path.moveTo(c.x(), c.y() + s * 0.35);
    path.cubicTo(c.x() - s, c.y() - s * 0.3, c.x() - s * 0.45, c.y() - s, c.x(), c.y() - s * 0.45);
    path.cubicTo(c.x() + s * 0.45, c.y() - s, c.x() + s, c.y() - s * 0.3, c.x(), c.y() + s * 0.35);
    return path;
}

QPainterPath StarPath(QPointF c, double outer, double inner, double turn) {
    QPainterPath path;
    for (int i = 0; i < 10; ++i) {
        // Ten points 36 degrees apart, alternating between the outer and inner radius, make five
        // tips. Subtracting a quarter turn puts the first tip straight up when turn is 0.
        const double a = turn + i * M_PI / 5 - M_PI / 2;
        const double r = i % 2 == 0 ? outer : inner;
        const QPointF p(c.x() + r * std::cos(a), c.y() + r * std::sin(a));
        i == 0 ? path.moveTo(p) : path.lineTo(p);
    }
    path.closeSubpath();
    return path;
}

// Paints one moment of an animation, t running from 0 to 1. Sizes are mostly fractions of u, the
// shorter side, so shapes keep their proportions in an image that is not square. The painter
// arrives over a transparent image, and what a case leaves unpainted stays transparent.
void Draw(Animation a, QPainter& p, double t, QSizeF s) {
    const QPointF c(s.width() / 2, s.height() / 2);
    const double u = std::min(s.width(), s.height());
    p.setPen(Qt::NoPen);
    switch (a) {
    case Animation::Flower: {
        // Full size is reached at t = 0.625; after that the flower only turns.
        const double grow = std::min(1.0, t * 1.6);
        p.setPen(QPen(QColor(0x3A, 0x8A, 0x2A), u * 0.05));
        p.drawLine(QPointF(c.x(), s.height() * 0.95), QPointF(c.x(), c.y()));
        p.setPen(Qt::NoPen);
        for (int i = 0; i < 6; ++i) {
            p.save();
            p.translate(c);
            p.rotate(i * 60 + t * 40);
            p.setBrush(QColor(0xE8, 0x40, 0x70));
            // The offset equals the petal's long radius, so its inner end stays on the centre
            // while it grows. The save and restore around it keep the rotations from adding up.
            p.drawEllipse(QPointF(0, -u * 0.18 * grow), u * 0.1 * grow, u * 0.18 * grow);
            p.restore();
        }
        p.setBrush(QColor(0xF8, 0xD0, 0x30));
        p.drawEllipse(c, u * 0.09 * grow, u * 0.09 * grow);
        break;
    }
    case Animation::Hearts:
        for (int i = 0; i < 5; ++i) {
            // Each heart runs 0.21 ahead of the one before and wraps back to the bottom after 1,
            // so they rise out of step, from 0.95 to 0.15 of the height.
            const double phase = std::fmod(t + i * 0.21, 1.0);
            const QPointF at(s.width() * (0.15 + 0.17 * i), s.height() * (0.95 - 0.8 * phase));
            p.setBrush(QColor(0xE0, 0x30 + i * 20, 0x50, 255));
            p.drawPath(Heart(at, u * (0.1 + 0.04 * (i % 3))));
        }
        break;
    case Animation::Fireworks:
        for (int burst = 0; burst < 3; ++burst) {
            // Each burst lasts two thirds of the run and starts a sixth after the one before: the
            // third goes from t = 1/3 to t = 1, where local is exactly 1 and still drawn.
            const double local = t * 1.5 - burst * 0.25;
            if (local <= 0 || local > 1) {
                continue;
            }
            const QPointF at(s.width() * (0.3 + 0.2 * burst), s.height() * (0.35 + 0.1 * (burst % 2)));
            const QColor colours[] = {QColor(0xFF, 0xD0, 0x40), QColor(0x60, 0xD0, 0xFF), QColor(0xFF, 0x60, 0x90)};
            // The burst number is the index, so more bursts would need more colours.
            p.setBrush(colours[burst]);
            for (int k = 0; k < 12; ++k) {
                const double ang = k * M_PI / 6;
                const double r = u * 0.3 * local;
                p.drawEllipse(QPointF(at.x() + r * std::cos(ang), at.y() + r * std::sin(ang)), u * 0.025, u * 0.025);
            }
        }
        break;
    case Animation::Star:
        p.setBrush(QColor(0xF8, 0xC0, 0x20));
        p.setPen(QPen(QColor(0xA0, 0x60, 0x10), u * 0.02));
        // The outer radius swells from 0.25 u to 0.4 u at mid-run and back while the star makes
        // half a turn. The text drawn afterwards stays upright, because only the path's angle
        // changes, not the painter.
        p.drawPath(StarPath(c, u * (0.25 + 0.15 * std::sin(t * M_PI)), u * 0.14, t * M_PI));
        p.setPen(QColor(0x80, 0x20, 0x10));
        {
            QFont f(QStringLiteral("宋体"));
            f.setPixelSize(int(u * 0.18));
            f.setBold(true);
            p.setFont(f);
            p.drawText(QRectF(0, 0, s.width(), s.height()), Qt::AlignCenter, QStringLiteral("赞"));
        }
        break;
    case Animation::Cake:
        p.setBrush(QColor(0xF4, 0xE0, 0xC0));
        p.drawRoundedRect(QRectF(c.x() - u * 0.3, c.y(), u * 0.6, u * 0.3), 6, 6);
        p.setBrush(QColor(0xE8, 0x70, 0x90));
        p.drawRect(QRectF(c.x() - u * 0.3, c.y() + u * 0.08, u * 0.6, u * 0.05));
        p.setBrush(QColor(0x60, 0x90, 0xE0));
        p.drawRect(QRectF(c.x() - u * 0.02, c.y() - u * 0.15, u * 0.04, u * 0.15));
        // The green part flickers between 100 and 220, inside the 0 to 255 a QColor accepts.
        p.setBrush(QColor(0xFF, 0xA0 + int(60 * std::sin(t * 12)), 0x20));
        p.drawEllipse(QPointF(c.x(), c.y() - u * 0.2), u * 0.035, u * 0.06);
        break;
    case Animation::Tomato: {
        // Flight first, then the splash. With 14 frames, frames 0 to 7 show the flight, since 7/13
        // is 0.54 and 8/13 is 0.62. Each phase rescales its share of t to its own k.
        if (t < 0.6) {
            const double k = t / 0.6;
            p.setBrush(QColor(0xE0, 0x30, 0x20));
            // The sine term bends the path into an arc: at k = 0.5 the height is 0.2 + 0.15 - 0.2
            // = 0.15, above the start, and at k = 1 the tomato is at the centre, where the splash
            // begins.
            p.drawEllipse(QPointF(s.width() * (0.1 + 0.4 * k), s.height() * (0.2 + 0.3 * k - 0.2 * std::sin(k * M_PI))),
                          u * 0.1, u * 0.1);
        } else {
            const double k = (t - 0.6) / 0.4;
            p.setBrush(QColor(0xD0, 0x20, 0x10));
            for (int i = 0; i < 9; ++i) {
                const double ang = i * 2 * M_PI / 9;
                p.drawEllipse(QPointF(c.x() + u * 0.25 * k * std::cos(ang), c.y() + u * 0.2 * k * std::sin(ang)),
                              u * 0.05, u * 0.04);
            }
            p.drawEllipse(c, u * 0.16, u * 0.1);
        }
        break;
    }
    case Animation::Bomb:
        if (t < 0.65) {
            p.setBrush(QColor(0x30, 0x30, 0x38));
            p.drawEllipse(c, u * 0.2, u * 0.2);
            p.setPen(QPen(QColor(0x90, 0x70, 0x40), u * 0.03));
            p.drawLine(QPointF(c.x() + u * 0.12, c.y() - u * 0.15), QPointF(c.x() + u * 0.22, c.y() - u * 0.28));
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(0xFF, 0xC0, 0x30));
            p.drawEllipse(QPointF(c.x() + u * 0.22, c.y() - u * 0.28), u * 0.04 * (1 + std::sin(t * 30)), u * 0.04);
        } else {
            const double k = (t - 0.65) / 0.35;
            p.setBrush(QColor(0xFF, 0x90, 0x20, 230));
            // The constant parts give the blast a visible size at its start, when k is near 0.
            p.drawPath(StarPath(c, u * 0.45 * k + u * 0.1, u * 0.2 * k + u * 0.05, 0.3));
            p.setBrush(QColor(0xFF, 0xE0, 0x60));
            p.drawEllipse(c, u * 0.12 * k + u * 0.03, u * 0.12 * k + u * 0.03);
        }
        break;
    case Animation::Water:
        p.setBrush(QColor(0x80, 0x60, 0x40));
        p.drawRect(QRectF(c.x() - u * 0.18, u * 0.02, u * 0.36, u * 0.14));
        p.setBrush(QColor(0x40, 0x90, 0xE0, 220));
        for (int i = 0; i < 10; ++i) {
            // Ten drops share five columns; drops i and i + 5 fall in the same column half a cycle
            // apart.
            const double phase = std::fmod(t * 1.4 + i * 0.1, 1.0);
            p.drawEllipse(QPointF(c.x() - u * 0.15 + (i % 5) * u * 0.075, u * 0.18 + phase * u * 0.75), u * 0.03, u * 0.05);
        }
        break;
    case Animation::Brick: {
        // The brick reaches the centre at t = 0.714 and stays there.
        const double k = std::min(1.0, t * 1.4);
        p.save();
        p.translate(QPointF(s.width() * (0.1 + 0.4 * k), s.height() * (0.15 + 0.35 * k)));
        p.rotate(k * 300);
        p.setBrush(QColor(0xB0, 0x50, 0x30));
        p.drawRect(QRectF(-u * 0.14, -u * 0.07, u * 0.28, u * 0.14));
        // Undoes the shift and the rotation, since the impact lines below are placed in image
        // coordinates.
        p.restore();
        if (t > 0.7) {
            p.setPen(QPen(QColor(0xF0, 0xD0, 0x20), u * 0.03));
            for (int i = 0; i < 5; ++i) {
                const double ang = i * 2 * M_PI / 5 + t;
                p.drawLine(QPointF(c.x() + u * 0.12 * std::cos(ang), c.y() + u * 0.12 * std::sin(ang)),
                           QPointF(c.x() + u * 0.22 * std::cos(ang), c.y() + u * 0.22 * std::sin(ang)));
            }
        }
        break;
    }
    }
}

} // namespace

std::vector<QImage> AnimationFrames(Animation animation, QSize size) {
    std::vector<QImage> frames;
    for (int i = 0; i < kFrames; ++i) {
        QImage image = Blank(size);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        // Dividing by kFrames - 1 makes the last frame land exactly on t = 1; kFrames must
        // therefore be at least 2.
        Draw(animation, p, double(i) / (kFrames - 1), QSizeF(size));
        frames.push_back(image);
    }
    return frames;
}

QImage PreviewOf(const std::vector<QImage>& frames) {
    QImage tile(40, 40, QImage::Format_ARGB32_Premultiplied);
    tile.fill(QColor(0xFF, 0xF8, 0xE8));
    QPainter p(&tile);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // Picks a frame two thirds in, when the action is well under way: index 9 of 14, or 0 of a
    // single frame. The list must not be empty. The frame is stretched to the square tile whatever
    // its proportions.
    p.drawImage(QRect(0, 0, 40, 40), frames[frames.size() * 2 / 3]);
    p.setPen(QColor(0xC0, 0xA0, 0x70));
    // A one-pixel outline reaches one pixel beyond the given width and height, so 39 covers the
    // tile's last row and column.
    p.drawRect(0, 0, 39, 39);
    return tile;
}

std::vector<QImage> QuestionFrames() {
    QImage image(100, 100, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(0xF0, 0xE8, 0xD8));
    QPainter p(&image);
    QFont f(QStringLiteral("宋体"));
    f.setPixelSize(60);
    f.setBold(true);
    p.setFont(f);
    p.setPen(QColor(0xA0, 0x80, 0x60));
    p.drawText(image.rect(), Qt::AlignCenter, QStringLiteral("?"));
    return {image};
}

std::vector<QImage> AvatarFrames(QColor coat, bool male, QSize size) {
    std::vector<QImage> frames;
    for (int i = 0; i < 8; ++i) {
        QImage image(size, QImage::Format_ARGB32_Premultiplied);
        QLinearGradient sky(0, 0, 0, size.height());
        sky.setColorAt(0, QColor(0xE8, 0xF0, 0xFA));
        sky.setColorAt(1, QColor(0xC8, 0xD8, 0xE8));
        QPainter p(&image);
        // Covers every pixel, so the image needs no clearing first.
        p.fillRect(image.rect(), sky);
        p.setRenderHint(QPainter::Antialiasing);
        const double w = size.width(), h = size.height();
        // Eight steps of 45 degrees make one full swing, so frame 7 leads smoothly back to frame
        // 0. Every part of the figure adds the same sway and so moves as one.
        const double sway = std::sin(i * M_PI / 4) * w * 0.02;
        p.setPen(Qt::NoPen);
        p.setBrush(coat);
        p.drawRoundedRect(QRectF(w * 0.25 + sway, h * 0.45, w * 0.5, h * 0.5), 12, 12);
        p.setBrush(QColor(0xF6, 0xD5, 0xB0));
        p.drawEllipse(QPointF(w * 0.5 + sway, h * 0.32), w * 0.17, w * 0.19);
        p.setBrush(male ? QColor(0x30, 0x20, 0x10) : QColor(0x60, 0x30, 0x10));
        if (male) {
            // Qt counts these angles in sixteenths of a degree, anticlockwise from three o'clock:
            // 180 * 16 is the upper half.
            p.drawChord(QRectF(w * 0.33 + sway, h * 0.14, w * 0.34, w * 0.3), 0, 180 * 16);
        } else {
            p.drawChord(QRectF(w * 0.29 + sway, h * 0.13, w * 0.42, w * 0.5), 0, 180 * 16);
            p.drawRect(QRectF(w * 0.29 + sway, h * 0.25, w * 0.07, h * 0.2));
            p.drawRect(QRectF(w * 0.64 + sway, h * 0.25, w * 0.07, h * 0.2));
        }
        p.setBrush(Qt::black);
        // The eyes are flattened in one frame of the eight, a short blink per loop.
        const bool blink = i == 5;
        p.drawEllipse(QPointF(w * 0.44 + sway, h * 0.33), w * 0.02, blink ? 0.5 : w * 0.025);
        p.drawEllipse(QPointF(w * 0.56 + sway, h * 0.33), w * 0.02, blink ? 0.5 : w * 0.025);
        p.setPen(QPen(QColor(0xA0, 0x40, 0x30), 1.5));
        p.drawArc(QRectF(w * 0.44 + sway, h * 0.34, w * 0.12, w * 0.08), 200 * 16, 140 * 16);
        frames.push_back(image);
    }
    return frames;
}

std::vector<QImage> AdvertFrames(const QString& text, int look, QSize size) {
    const QColor backs[] = {QColor(0xB0, 0x30, 0x30), QColor(0x30, 0x70, 0xB0), QColor(0x30, 0x90, 0x50)};
    std::vector<QImage> frames;
    for (int i = 0; i < 6; ++i) {
        QImage image(size, QImage::Format_ARGB32_Premultiplied);
        // Looks repeat after three, so 4 gives the second colour. A look must not be negative,
        // since % keeps the sign and the index would too.
        image.fill(backs[look % 3]);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        // The glow grows stronger and larger over the loop: alpha 40 to 140, radius 10 to 30.
        p.setBrush(QColor(255, 255, 255, 40 + 20 * i));
        p.drawEllipse(QPointF(size.width() * 0.8, size.height() * 0.2), 10.0 + 4 * i, 10.0 + 4 * i);
        QFont f(QStringLiteral("宋体"));
        f.setPixelSize(16);
        f.setBold(true);
        p.setFont(f);
        p.setPen(i % 2 == 0 ? QColor(0xFF, 0xF0, 0x80) : Qt::white);
        p.drawText(image.rect().adjusted(6, 6, -6, -6), Qt::AlignCenter | Qt::TextWordWrap, text);
        frames.push_back(image);
    }
    return frames;
}

} // namespace tavlero::art
