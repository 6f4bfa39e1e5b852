#pragma once
// Deterministic value noise and a soft blur: the raw material of the wood grain and the shadows.
// Seeds are fixed so every build draws the same pixels.

#include <QImage>
#include <cstdint>

namespace tavlero::art {

// Smooth noise in [0, 1] at a real position.
double ValueNoise(double x, double y, std::uint32_t seed);
// Several octaves of ValueNoise, each twice as fine and half as strong; in [0, 1].
double Fbm(double x, double y, std::uint32_t seed, int octaves);

// Three box passes approximate a gaussian of the given radius; works on premultiplied ARGB.
QImage Blurred(const QImage& image, int radius);

inline double Mix(double a, double b, double t) {
    return a + (b - a) * t;
}
inline double Clamp01(double v) {
    return v < 0 ? 0 : v > 1 ? 1 : v;
}
inline double SmoothStep(double e0, double e1, double x) {
    const double t = Clamp01((x - e0) / (e1 - e0));
    return t * t * (3 - 2 * t);
}

} // namespace tavlero::art
