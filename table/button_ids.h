#pragma once
// Command ids of the action buttons.

namespace tavlero::button {
inline constexpr int kStart = 101;
inline constexpr int kSwap = 103;
inline constexpr int kTakeBack = 104;
inline constexpr int kResign = 105;
inline constexpr int kDraw = 106;
inline constexpr int kSave = 107;
inline constexpr int kRecord = 118;
inline constexpr int kLoad = 128;
inline constexpr int kGuess = 130;
} // namespace tavlero::button
