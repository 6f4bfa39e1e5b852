/*
 * Combines warped rings, fine streaks and a slow drift into one weight per pixel, clamps it, and
 * blends the style's two colours by it.
 */
#include "wood.h"

#include "noise.h"

#include <cmath>

namespace tavlero::art {

QImage Wood(QSize size, const WoodStyle& s) {
    QImage image(size, QImage::Format_RGB32);
    for (int py = 0; py < size.height(); ++py) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(py));
        for (int px = 0; px < size.width(); ++px) {
            const double along = s.vertical ? py : px;
            const double across = s.vertical ? px : py;
            const double warp = Fbm(along * 0.006, across * 0.02, s.seed, 4);
            const double ring = across * s.ringDensity + warp * s.figure;
            // Cubing narrows the crests: where the sine is 0 the value is 0.125 instead of 0.5, so
            // rings stay thin with wider wood between them.
            const double rings = std::pow(0.5 + 0.5 * std::sin(ring * 2 * M_PI), 3.0);
            // Sampling 45 times faster across than along stretches the noise into thin lines that
            // follow the grain.
            const double streak = Fbm(along * 0.02, across * 0.9, s.seed + 7, 3);
            const double drift = Fbm(along * 0.002, across * 0.004, s.seed + 13, 2);
            double t = 0.62 * (1 - rings) + 0.38 * drift;
            t += (streak - 0.5) * 2 * s.pores;
            t = Clamp01(t);
            const auto channel = [&](int dark, int light) { return int(std::lround(Mix(dark, light, t))); };
            line[px] = qRgb(channel(s.dark.red(), s.light.red()), channel(s.dark.green(), s.light.green()),
                            channel(s.dark.blue(), s.light.blue()));
        }
    }
    return image;
}

} // namespace tavlero::art
