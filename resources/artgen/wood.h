#pragma once
// Procedural wood: long grain along the x axis with growth rings, pores and a slow colour drift.

#include <QColor>
#include <QImage>
#include <QSize>
#include <cstdint>

namespace tavlero::art {

struct WoodStyle {
    QColor light;
    QColor dark;
    double ringDensity = 0.05; // rings per pixel across the grain
    double figure = 5.0;       // how far the rings wander
    double pores = 0.12;       // strength of the fine streaks
    std::uint32_t seed = 1;
    bool vertical = false; // grain running down instead of across
};

QImage Wood(QSize size, const WoodStyle& style);

inline WoodStyle WalnutTable() {
    return {QColor(84, 55, 35), QColor(46, 29, 19), 0.018, 9.0, 0.10, 11, false};
}
inline WoodStyle FrameWood() {
    return {QColor(156, 101, 56), QColor(104, 62, 32), 0.05, 5.0, 0.14, 23, false};
}
inline WoodStyle LightSquare() {
    return {QColor(242, 225, 190), QColor(228, 204, 160), 0.06, 2.5, 0.06, 37, false};
}
inline WoodStyle DarkSquare() {
    return {QColor(134, 86, 52), QColor(102, 62, 35), 0.06, 2.5, 0.10, 41, false};
}

} // namespace tavlero::art
