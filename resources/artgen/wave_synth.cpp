/*
 * Builds each sound as a buffer of doubles from decaying sine tones and, for two of them, seeded
 * noise, then packs it into a mono 16-bit wave file in memory. SynthesiseWave picks the recipe by
 * id and hands its buffer to Riff, which alone limits loudness, so a recipe may exceed 1.0. Seeds
 * are fixed and local, so nothing carries over between calls.
 */
#include "wave_synth.h"

#include <QtEndian>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace tavlero::art {
namespace {

using Samples = std::vector<double>;

// Deterministic white noise in [-1, 1].
double Noise(std::uint32_t& state) {
    state = state * 1664525u + 1013904223u;
    // The top 24 bits over 2^23 span 0 to just under 2 before the shift down; the low bits, which
    // repeat soonest in such a generator, are dropped.
    return double(state >> 8) / double(1u << 23) - 1.0;
}

// A two-pole resonator: rings at `frequency`, which turns noise into a knock on wood.
Samples Resonate(const Samples& in, double frequency, double q) {
    const double w = 2 * M_PI * frequency / kWaveRate;
    const double alpha = std::sin(w) / (2 * q);
    const double b0 = alpha, b2 = -alpha, a0 = 1 + alpha, a1 = -2 * std::cos(w), a2 = 1 - alpha;
    Samples out(in.size());
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    for (std::size_t i = 0; i < in.size(); ++i) {
        // There is no x1 term because its coefficient is zero in this band-pass filter; the
        // history starts at zero, as after silence.
        const double y = (b0 * in[i] + b2 * x2 - a1 * y1 - a2 * y2) / a0;
        x2 = x1;
        x1 = in[i];
        y2 = y1;
        y1 = y;
        out[i] = y;
    }
    return out;
}

double Envelope(double t, double attack, double decay) {
    // The decay runs from t = 0, during the attack too, so the peak stays below 1: attack 0.001
    // with decay 0.03 reaches exp(-1/30), about 0.97.
    return (t < attack ? t / attack : 1.0) * std::exp(-t / decay);
}

Samples MoveKnock() {
    const std::size_t n = kWaveRate * 16 / 100;
    std::uint32_t seed = 501;
    Samples burst(n);
    for (std::size_t i = 0; i < n; ++i) {
        const double t = double(i) / kWaveRate;
        burst[i] = Noise(seed) * Envelope(t, 0.0005, 0.006);
    }
    Samples wood = Resonate(burst, 1250, 6);
    const Samples body = Resonate(burst, 420, 4);
    for (std::size_t i = 0; i < n; ++i) {
        const double t = double(i) / kWaveRate;
        wood[i] =
            2.2 * wood[i] + 1.6 * body[i] + 0.35 * std::sin(2 * M_PI * 180 * t) * Envelope(t, 0.001, 0.03);
    }
    return wood;
}

Samples HoverTick() {
    const std::size_t n = kWaveRate * 6 / 100;
    Samples s(n);
    for (std::size_t i = 0; i < n; ++i) {
        const double t = double(i) / kWaveRate;
        s[i] = 0.22 * std::sin(2 * M_PI * 1760 * t) * Envelope(t, 0.002, 0.012) +
               0.08 * std::sin(2 * M_PI * 2640 * t) * Envelope(t, 0.002, 0.008);
    }
    return s;
}

Samples PressClick() {
    const std::size_t n = kWaveRate * 10 / 100;
    std::uint32_t seed = 503;
    Samples s(n);
    for (std::size_t i = 0; i < n; ++i) {
        const double t = double(i) / kWaveRate;
        // Falls from 1100 to 800 over 30 ms, then holds; pitch * t has no jump at that point, so
        // the waveform stays continuous.
        const double pitch = 1100 - 300 * std::min(1.0, t / 0.03);
        s[i] = 0.42 * std::sin(2 * M_PI * pitch * t) * Envelope(t, 0.001, 0.018) +
               0.15 * std::sin(2 * M_PI * 660 * t) * Envelope(t, 0.002, 0.03) +
               0.12 * Noise(seed) * Envelope(t, 0.0002, 0.002);
    }
    return s;
}

Samples RefusedBonk() {
    const std::size_t n = kWaveRate * 24 / 100;
    Samples s(n, 0.0);
    const auto tone = [&](double start, double frequency) {
        for (std::size_t i = 0; i < n; ++i) {
            const double t = double(i) / kWaveRate - start;
            if (t < 0) {
                continue;
            }
            const double env = Envelope(t, 0.004, 0.035);
            s[i] += 0.4 * env *
                    (std::sin(2 * M_PI * frequency * t) + 0.25 * std::sin(2 * M_PI * 3 * frequency * t));
        }
    };
    tone(0.0, 311);
    // By 0.09 s the first tone has decayed to about 8 percent, so this lower one stands out
    // although the two are summed.
    tone(0.09, 233);
    return s;
}

QByteArray Riff(const Samples& samples) {
    double peak = 0;
    for (double v : samples) {
        peak = std::max(peak, std::abs(v));
    }
    // Only ever lowers the level: a peak of 1.78 gives 0.5, while quieter sounds keep their
    // loudness and silence causes no division by zero.
    const double gain = peak > 0.89 ? 0.89 / peak : 1.0;
    const auto dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
    QByteArray out;
    const auto u32 = [&](std::uint32_t v) {
        char b[4];
        qToLittleEndian(v, b);
        out.append(b, 4);
    };
    const auto u16 = [&](std::uint16_t v) {
        char b[2];
        qToLittleEndian(v, b);
        out.append(b, 2);
    };
    out.append("RIFF", 4);
    // This size leaves out the first 8 bytes of the 44-byte header: 3528 samples make 7056 data
    // bytes and 7092 here.
    u32(36 + dataBytes);
    out.append("WAVEfmt ", 8);
    u32(16);
    u16(1); // PCM
    u16(1); // mono
    u32(kWaveRate);
    u32(kWaveRate * 2);
    u16(2);
    u16(16);
    out.append("data", 4);
    u32(dataBytes);
    for (double v : samples) {
        u16(static_cast<std::uint16_t>(
            static_cast<std::int16_t>(std::lround(std::clamp(v * gain, -1.0, 1.0) * 32767))));
    }
    return out;
}

} // namespace

QByteArray SynthesiseWave(int id) {
    switch (id) {
    case 501:
        return Riff(MoveKnock());
    case 502:
        return Riff(HoverTick());
    case 503:
        return Riff(PressClick());
    case 504:
        return Riff(RefusedBonk());
    default:
        // An unknown id gives an empty array, not a wave file without samples.
        return {};
    }
}

} // namespace tavlero::art
