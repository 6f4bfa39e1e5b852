#pragma once
// The value types of the skin file: rectangles, points and sizes in client pixels of the table
// window, and colours in the packed red-low-byte form the skin and the people list keep.

#include <QColor>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <cstdint>

namespace tavlero {

// Packed colour: red in the low byte, then green, then blue.
using Colour = std::uint32_t;

// Each component keeps only its low 8 bits, so 300 becomes 44 and -1 becomes 255.
constexpr Colour MakeColour(std::int32_t red, std::int32_t green, std::int32_t blue) {
    return (static_cast<Colour>(red) & 0xFFu) | ((static_cast<Colour>(green) & 0xFFu) << 8) |
           ((static_cast<Colour>(blue) & 0xFFu) << 16);
}
constexpr int ColourRed(Colour c) {
    return static_cast<int>(c & 0xFFu);
}
constexpr int ColourGreen(Colour c) {
    return static_cast<int>((c >> 8) & 0xFFu);
}
constexpr int ColourBlue(Colour c) {
    return static_cast<int>((c >> 16) & 0xFFu);
}
inline QColor ToQColor(Colour c) {
    return QColor(ColourRed(c), ColourGreen(c), ColourBlue(c));
}

// Skin values come from a file anyone can edit, so sums and differences wrap like 32-bit machine
// arithmetic instead of overflowing.
constexpr std::int32_t WrapAdd(std::int32_t a, std::int32_t b) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}
constexpr std::int32_t WrapSub(std::int32_t a, std::int32_t b) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) - static_cast<std::uint32_t>(b));
}

// left, top, right, bottom; right and bottom lie just outside the rectangle.
struct SkinRect {
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t right = 0;
    std::int32_t bottom = 0;

    std::int32_t Width() const { return WrapSub(right, left); }
    std::int32_t Height() const { return WrapSub(bottom, top); }
    bool IsEmpty() const { return Width() <= 0 || Height() <= 0; }
    QRect ToQRect() const { return QRect(left, top, Width(), Height()); }
    bool operator==(const SkinRect&) const = default;
};

struct SkinPoint {
    std::int32_t x = 0;
    std::int32_t y = 0;

    QPoint ToQPoint() const { return QPoint(x, y); }
    bool operator==(const SkinPoint&) const = default;
};

struct SkinSize {
    std::int32_t cx = 0;
    std::int32_t cy = 0;

    QSize ToQSize() const { return QSize(cx, cy); }
    bool operator==(const SkinSize&) const = default;
};

// (x, y, x + cx, y + cy): how the skin turns a point and a size into a rectangle.
inline SkinRect RectFrom(SkinPoint p, SkinSize s) {
    return {p.x, p.y, WrapAdd(p.x, s.cx), WrapAdd(p.y, s.cy)};
}

} // namespace tavlero
