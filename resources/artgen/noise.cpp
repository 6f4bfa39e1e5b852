/*
 * Hashes integer lattice points into repeatable numbers, blends the four around a position into
 * smooth noise, and sums that noise at rising frequencies. The blur is separate from the noise: it
 * splits an image into four channel planes, smooths each in place with repeated box passes and
 * packs them again. No state is kept between calls, so equal inputs give equal results.
 */
#include "noise.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace tavlero::art {
namespace {

double Lattice(std::int64_t x, std::int64_t y, std::uint32_t seed) {
    // Unsigned products wrap by definition, so negative coordinates hash as well as positive ones.
    std::uint64_t h = static_cast<std::uint64_t>(x) * 0x9E3779B97F4A7C15ull ^
                      static_cast<std::uint64_t>(y) * 0xC2B2AE3D27D4EB4Full ^ (std::uint64_t(seed) << 17);
    h ^= h >> 31;
    h *= 0xBF58476D1CE4E5B9ull;
    h ^= h >> 29;
    // Dropping 11 bits leaves 53, the precision of a double, so the division is exact and the
    // result stays below 1.
    return double(h >> 11) / double(1ull << 53);
}

double Fade(double t) {
    // The slope is zero at 0 and 1, so neighbouring cells join without a crease; 0.5 maps to 0.5.
    return t * t * t * (t * (t * 6 - 15) + 10);
}

// One horizontal then one vertical running-sum pass over one channel plane.
void BoxPass(std::vector<double>& plane, int w, int h, int r) {
    std::vector<double> tmp(plane.size());
    const double scale = 1.0 / (2 * r + 1);
    for (int y = 0; y < h; ++y) {
        double sum = 0;
        for (int k = -r; k <= r; ++k) {
            sum += plane[y * w + std::clamp(k, 0, w - 1)];
        }
        for (int x = 0; x < w; ++x) {
            tmp[y * w + x] = sum * scale;
            // Slides the window one pixel, repeating border pixels past the edge. With r 1 and the
            // row 3, 6, 9 the sums are 12, 18, 24 and the output 4, 6, 8.
            sum +=
                plane[y * w + std::clamp(x + r + 1, 0, w - 1)] - plane[y * w + std::clamp(x - r, 0, w - 1)];
        }
    }
    for (int x = 0; x < w; ++x) {
        double sum = 0;
        for (int k = -r; k <= r; ++k) {
            sum += tmp[std::clamp(k, 0, h - 1) * w + x];
        }
        for (int y = 0; y < h; ++y) {
            plane[y * w + x] = sum * scale;
            sum += tmp[std::clamp(y + r + 1, 0, h - 1) * w + x] - tmp[std::clamp(y - r, 0, h - 1) * w + x];
        }
    }
}

} // namespace

double ValueNoise(double x, double y, std::uint32_t seed) {
    // Floor rather than truncation keeps negative positions continuous: -0.25 lies in cell -1 at
    // fraction 0.75.
    const double fx = std::floor(x), fy = std::floor(y);
    const auto ix = static_cast<std::int64_t>(fx), iy = static_cast<std::int64_t>(fy);
    const double tx = Fade(x - fx), ty = Fade(y - fy);
    const double a = Lattice(ix, iy, seed), b = Lattice(ix + 1, iy, seed);
    const double c = Lattice(ix, iy + 1, seed), d = Lattice(ix + 1, iy + 1, seed);
    return Mix(Mix(a, b, tx), Mix(c, d, tx), ty);
}

double Fbm(double x, double y, std::uint32_t seed, int octaves) {
    double sum = 0, amplitude = 0.5, total = 0;
    for (int i = 0; i < octaves; ++i) {
        sum += amplitude * ValueNoise(x, y, seed + 101u * std::uint32_t(i));
        total += amplitude;
        x *= 2.03;
        y *= 2.03;
        amplitude *= 0.5;
    }
    // Dividing by the summed weights (0.875 for three octaves) keeps the range of ValueNoise. At
    // least one octave is required, or this is 0 / 0.
    return sum / total;
}

QImage Blurred(const QImage& image, int radius) {
    QImage src = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (radius <= 0) {
        return src;
    }
    const int w = src.width(), h = src.height();
    const int pass = std::max(1, radius / 2);
    std::vector<double> planes[4];
    for (auto& p : planes) {
        p.resize(std::size_t(w) * h);
    }
    for (int y = 0; y < h; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(src.constScanLine(y));
        for (int x = 0; x < w; ++x) {
            planes[0][y * w + x] = qAlpha(line[x]);
            planes[1][y * w + x] = qRed(line[x]);
            planes[2][y * w + x] = qGreen(line[x]);
            planes[3][y * w + x] = qBlue(line[x]);
        }
    }
    for (auto& p : planes) {
        for (int i = 0; i < 3; ++i) {
            BoxPass(p, w, h, pass);
        }
    }
    QImage out(w, h, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < h; ++y) {
        auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < w; ++x) {
            const auto ch = [&](int c) { return std::clamp(int(std::lround(planes[c][y * w + x])), 0, 255); };
            const int a = ch(0);
            // Premultiplied pixels may not have a colour above their alpha, and each channel was
            // summed and rounded on its own, hence the cap.
            line[x] = qRgba(std::min(ch(1), a), std::min(ch(2), a), std::min(ch(3), a), a);
        }
    }
    return out;
}

} // namespace tavlero::art
