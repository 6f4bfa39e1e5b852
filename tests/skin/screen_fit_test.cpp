// The skin and the scale the table takes on a screen's free area, in device-independent pixels.
#include "skin/screen_fit.h"

#include <gtest/gtest.h>

namespace tavlero::test {
namespace {

TEST(ScreenFit, TheLargerSkinWhereItFitsTheSmallerElseAndAScaleWhereNeitherDoes) {
    struct Case {
        QSize available;
        int skin;
        double scale;
    };
    for (const Case& c : {
             Case{{1920, 1080}, 1024, 1.0}, Case{{1366, 768}, 1024, 1.0},
             Case{{1366, 740}, 1024, 1.0}, // a panel of 28 pixels leaves room
             Case{{1024, 720}, 1024, 1.0},
             Case{{1024, 600}, 800, 1.0}, // the larger one would lose its bottom 120 pixels
             Case{{1023, 719}, 800, 1.0}, Case{{800, 600}, 800, 1.0},
             Case{{960, 540}, 800, 0.94}, // 1920 x 1080 at scale factor 2
             Case{{640, 480}, 800, 0.8},  // the width decides here
             Case{{0, 0}, 800, 1.0},      // no screen known: nothing to scale for
         }) {
        const ScreenFit fit = FitToScreen(c.available);
        EXPECT_EQ(fit.skinWidth, c.skin) << c.available.width() << "x" << c.available.height();
        EXPECT_DOUBLE_EQ(fit.scale, c.scale) << c.available.width() << "x" << c.available.height();
        // Scaled, the window fits.
        if (fit.scale < 1.0) {
            EXPECT_LE(kSmallSkinWindow.width() * fit.scale, c.available.width());
            EXPECT_LE(kSmallSkinWindow.height() * fit.scale, c.available.height());
        }
    }
}

} // namespace
} // namespace tavlero::test
