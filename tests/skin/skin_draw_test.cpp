// The drawing routines on small pictures whose every pixel is known.
#include "skin/skin_draw.h"
#include "skin/text_format.h"
#include "tests/support/qt_app.h"

#include <QFontInfo>
#include <QPainter>
#include <gtest/gtest.h>

namespace tavlero {
namespace {

const QRgb kDest = qRgb(10, 200, 10);

QImage Filled(QSize size, QRgb colour) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// Columns of a known colour: red, black (the key), blue, white.
QImage Stripes() {
    QImage image(4, 2, QImage::Format_RGB32);
    const QRgb colours[] = {qRgb(255, 0, 0), qRgb(0, 0, 0), qRgb(0, 0, 255), qRgb(255, 255, 255)};
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 4; ++x) {
            image.setPixel(x, y, colours[x]);
        }
    }
    return image;
}

class SkinDrawTest : public ::testing::Test {
protected:
    void SetUp() override { test::EnsureQtApp(); }
};

TEST_F(SkinDrawTest, TransparentCopyKeepsTheDestinationUnderKeyPixels) {
    QImage dest = Filled(QSize(10, 4), kDest);
    {
        QPainter p(&dest);
        // Stretched twice as wide: every source column covers two destination columns.
        DrawTransparent(p, 1, 1, 8, 2, Stripes(), 0, 0, 4, 2, kKeyBlack);
    }
    EXPECT_EQ(dest.pixel(0, 1), kDest); // outside
    EXPECT_EQ(dest.pixel(1, 1), qRgb(255, 0, 0));
    EXPECT_EQ(dest.pixel(2, 1), qRgb(255, 0, 0));
    EXPECT_EQ(dest.pixel(3, 1), kDest); // key colour
    EXPECT_EQ(dest.pixel(4, 2), kDest);
    EXPECT_EQ(dest.pixel(5, 1), qRgb(0, 0, 255));
    EXPECT_EQ(dest.pixel(8, 2), qRgb(255, 255, 255));
    EXPECT_EQ(dest.pixel(9, 1), kDest);

    // Another key colour: now white is see-through and black is drawn.
    QImage other = Filled(QSize(4, 2), kDest);
    {
        QPainter p(&other);
        DrawTransparent(p, 0, 0, 4, 2, Stripes(), 0, 0, 4, 2, MakeColour(255, 255, 255));
    }
    EXPECT_EQ(other.pixel(1, 0), qRgb(0, 0, 0));
    EXPECT_EQ(other.pixel(3, 0), kDest);
}

TEST_F(SkinDrawTest, TransparentCopyWithNothingToDrawDoesNothing) {
    QImage dest = Filled(QSize(4, 2), kDest);
    {
        QPainter p(&dest);
        DrawTransparent(p, 0, 0, 0, 2, Stripes(), 0, 0, 4, 2, kKeyBlack);
        DrawTransparent(p, 0, 0, 4, -1, Stripes(), 0, 0, 4, 2, kKeyBlack);
        DrawTransparent(p, 0, 0, 4, 2, QImage(), 0, 0, 4, 2, kKeyBlack);
    }
    EXPECT_EQ(dest, Filled(QSize(4, 2), kDest));
}

TEST_F(SkinDrawTest, BitmapPartCopiesAnEqualSizedPartUnscaled) {
    QImage background(20, 20, QImage::Format_RGB32);
    for (int y = 0; y < 20; ++y) {
        for (int x = 0; x < 20; ++x) {
            background.setPixel(x, y, qRgb(x * 10, y * 10, 0));
        }
    }
    QImage panel = Filled(QSize(6, 5), kDest);
    {
        QPainter p(&panel);
        // A panel at (7, 3) paints the background beneath it.
        DrawBitmapPart(p, QRect(0, 0, 6, 5), background, QRect(7, 3, 6, 5));
    }
    EXPECT_EQ(panel.pixel(0, 0), qRgb(70, 30, 0));
    EXPECT_EQ(panel.pixel(5, 4), qRgb(120, 70, 0));
}

// A 9 x 9 frame: corners red, edges green, centre blue.
QImage Frame9() {
    QImage image(9, 9, QImage::Format_RGB32);
    for (int y = 0; y < 9; ++y) {
        for (int x = 0; x < 9; ++x) {
            const bool edgeX = x < 3 || x >= 6, edgeY = y < 3 || y >= 6;
            image.setPixel(x, y,
                           edgeX && edgeY     ? qRgb(255, 0, 0)
                           : (edgeX || edgeY) ? qRgb(0, 255, 0)
                                              : qRgb(0, 0, 255));
        }
    }
    return image;
}

TEST_F(SkinDrawTest, NinePartKeepsCornersAndRepeatsBandsAndCentre) {
    QImage dest = Filled(QSize(30, 20), kDest);
    {
        QPainter p(&dest);
        DrawNinePart(p, QRect(0, 0, 30, 20), Frame9(), std::nullopt, QRect(3, 3, 3, 3), true);
    }
    EXPECT_EQ(dest.pixel(0, 0), qRgb(255, 0, 0));   // top-left corner
    EXPECT_EQ(dest.pixel(29, 19), qRgb(255, 0, 0)); // bottom-right corner, unscaled
    EXPECT_EQ(dest.pixel(27, 2), qRgb(255, 0, 0));
    EXPECT_EQ(dest.pixel(26, 2), qRgb(0, 255, 0));
    EXPECT_EQ(dest.pixel(15, 1), qRgb(0, 255, 0));  // top band
    EXPECT_EQ(dest.pixel(1, 10), qRgb(0, 255, 0));  // left band
    EXPECT_EQ(dest.pixel(15, 10), qRgb(0, 0, 255)); // centre
    EXPECT_EQ(dest.pixel(26, 10), qRgb(0, 0, 255));
    EXPECT_EQ(dest.pixel(27, 10), qRgb(0, 255, 0)); // the right band: 3 pixels from the edge

    QImage hollow = Filled(QSize(30, 20), kDest);
    {
        QPainter p(&hollow);
        DrawNinePart(p, QRect(0, 0, 30, 20), Frame9(), std::nullopt, QRect(3, 3, 3, 3), false);
    }
    EXPECT_EQ(hollow.pixel(15, 10), kDest); // no fill
    EXPECT_EQ(hollow.pixel(15, 1), qRgb(0, 255, 0));
}

TEST_F(SkinDrawTest, BitmapPartOfAnotherSizeStretchesByNineParts) {
    QImage dest = Filled(QSize(18, 18), kDest);
    {
        QPainter p(&dest);
        DrawBitmapPart(p, QRect(0, 0, 18, 18), Frame9(), QRect(0, 0, 9, 9), QRect(3, 3, 3, 3));
    }
    EXPECT_EQ(dest.pixel(0, 0), qRgb(255, 0, 0));
    EXPECT_EQ(dest.pixel(17, 17), qRgb(255, 0, 0));
    EXPECT_EQ(dest.pixel(9, 9), qRgb(0, 0, 255));
    EXPECT_EQ(dest.pixel(9, 0), qRgb(0, 255, 0));
}

TEST_F(SkinDrawTest, TiledFrameTakesTheBandsOfTheFrameBitmap) {
    // 107 x 112 like the dialog frame; each band region gets its own colour.
    QImage frame(107, 112, QImage::Format_RGB32);
    for (int y = 0; y < 112; ++y) {
        for (int x = 0; x < 107; ++x) {
            const int row = y < 45 ? 0 : y < 67 ? 1 : 2; // rows 45..66 belong only to the middle band
            const int col = x < 45 ? 0 : x < 62 ? 1 : 2;
            frame.setPixel(x, y, qRgb(row * 100, col * 100, 7));
        }
    }
    QImage dest = Filled(QSize(220, 115), kDest);
    {
        QPainter p(&dest);
        DrawTiledFrame(p, dest.size(), frame);
    }
    EXPECT_EQ(dest.pixel(5, 5), qRgb(0, 0, 7));         // first tile of the top row
    EXPECT_EQ(dest.pixel(50, 5), qRgb(0, 100, 7));      // a middle tile from x 45
    EXPECT_EQ(dest.pixel(219, 5), qRgb(0, 200, 7));     // the last tile from the right edge
    EXPECT_EQ(dest.pixel(5, 50), qRgb(100, 0, 7));      // the middle band from y 45
    EXPECT_EQ(dest.pixel(5, 114), qRgb(200, 0, 7));     // the bottom band
    EXPECT_EQ(dest.pixel(219, 114), qRgb(200, 200, 7)); // the bottom-right corner
}

TEST(SkinFont, SizesArePointsAsTheSkinGivesThem) {
    test::EnsureQtApp();
    const std::string song = "\xCB\xCE\xCC\xE5"; // 宋体
    const QFont ten = SkinFont(song, 10);
    EXPECT_EQ(ten.family(), QString::fromUtf8("宋体"));
    EXPECT_EQ(ten.pointSize(), 10);
    EXPECT_EQ(ten.pixelSize(), -1) << "not a pixel size";
    EXPECT_EQ(SkinFont(song, 0).pointSize(), 9);
    EXPECT_EQ(SkinFont(song, -3).pointSize(), 9);
    // At the usual 96 dots per inch, 9 points are 12 pixels and 15 points 20.
    EXPECT_EQ(QFontInfo(SkinFont(song, 15)).pixelSize(), 20);
}

} // namespace
} // namespace tavlero
