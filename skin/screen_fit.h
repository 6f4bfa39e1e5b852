#pragma once
// Which skin the table takes on a screen, and how far the whole table must be scaled down to fit. The
// larger skin is taken where the screen's free area holds it whole, else the smaller one; where even the
// smaller one does not fit (a small screen, or a large scale factor that leaves few device-independent
// pixels), every window of the program is scaled down by the toolkit's scale factor, so the board and
// the pieces are still drawn at the screen's own pixels.

#include <QSize>
#include <cstdint>

namespace tavlero {

struct ScreenFit {
    std::int32_t skinWidth = 1024; // the skin folder: 1024 or 800
    double scale = 1.0;            // 1 or less: the factor the program must scale itself by
};

// The window sizes of the two skins (the skin files' "size", less the frame's one pixel).
inline constexpr QSize kLargeSkinWindow{1023, 720};
inline constexpr QSize kSmallSkinWindow{799, 570};

// `available` is the free area of the screen in device-independent pixels (after the scale factor).
ScreenFit FitToScreen(QSize available);

// Run before the program's application object exists: looks at the primary screen once and, where the
// smaller skin would not fit, sets the toolkit's scale factor (QT_SCALE_FACTOR) for the program so that
// it does. Nothing changes where it fits, or where TAVLERO_NO_SCREEN_FIT is set.
void ScaleToFitScreen(int argc, char** argv);

} // namespace tavlero
