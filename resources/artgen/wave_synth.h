#pragma once
// The table's four short sounds, synthesised: 501 a move arrives, 502 the mouse enters a button,
// 503 a button is pressed, 504 a click is refused. Each comes back as a complete RIFF wave file.

#include <QByteArray>

namespace tavlero::art {

inline constexpr int kWaveRate = 22050;

QByteArray SynthesiseWave(int id);

} // namespace tavlero::art
