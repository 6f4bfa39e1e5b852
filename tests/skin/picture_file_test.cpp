// Skin pictures: plain 24-bit BMP files unpacked by the table itself give what Qt's decoder gives, row
// padding and row order included; files it does not take, damaged ones among them, go to the decoder and
// end as its picture or as nothing. Head pictures decode when first drawn.
#include "skin/deferred_picture_icon.h"
#include "skin/picture_file.h"
#include "tests/support/qt_app.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QPixmap>
#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>

namespace tavlero {
namespace {

// A picture whose every pixel differs from its neighbours, so a shifted row or a swapped channel shows.
QImage Pattern(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            image.setPixel(x, y, qRgb((x * 37 + y) & 0xff, (y * 53 + x * 3) & 0xff, (x * y + 11) & 0xff));
        }
    }
    return image;
}

QByteArray Bmp(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(image.save(&buffer, "BMP"));
    return bytes;
}

void PutLe32(QByteArray& bytes, int at, std::int32_t value) {
    qToLittleEndian(value, bytes.data() + at);
}

QImage QtDecoded(const QByteArray& bytes) {
    return QImage::fromData(bytes, "BMP");
}

class PictureFileTest : public ::testing::Test {
protected:
    void SetUp() override { test::EnsureQtApp(); }
};

TEST_F(PictureFileTest, PlainBmpFilesGiveWhatTheDecoderGives) {
    // Widths 1 to 5 cover every row padding; 800 is the table background's.
    for (const QSize size : {QSize(1, 1), QSize(2, 3), QSize(3, 2), QSize(4, 4), QSize(5, 7), QSize(800, 3)}) {
        const QByteArray bytes = Bmp(Pattern(size.width(), size.height()));
        ASSERT_EQ(bytes.mid(28, 2), QByteArray("\x18\x00", 2)) << "a 24-bit file";
        const QImage ours = DecodeSkinPicture(bytes);
        EXPECT_EQ(ours.format(), QImage::Format_RGB32);
        EXPECT_EQ(ours, QtDecoded(bytes)) << size.width() << "x" << size.height();
        EXPECT_EQ(ours, Pattern(size.width(), size.height()));
    }
    // Rows stored top first: a negative height.
    QByteArray topDown = Bmp(Pattern(3, 4).mirrored());
    PutLe32(topDown, 22, -4);
    EXPECT_EQ(DecodeSkinPicture(topDown), Pattern(3, 4));
}

TEST_F(PictureFileTest, FilesItDoesNotTakeGoToTheDecoder) {
    const QByteArray good = Bmp(Pattern(5, 4));
    QByteArray shortFile = good.left(good.size() - 10); // the last row cut
    QByteArray hugeClaim = good;
    PutLe32(hugeClaim, 18, 1 << 30); // a width no file holds
    QByteArray pastTheEnd = good;
    PutLe32(pastTheEnd, 10, 0x7ffffff0); // pixels that start past the end
    QByteArray noHeight = good;
    PutLe32(noHeight, 22, 0);
    for (const QByteArray& bytes : {shortFile, hugeClaim, pastTheEnd, noHeight, QByteArray("BM"), QByteArray()}) {
        // The decoder's own answer (a cut file gives rows it could not read as they happen to be).
        EXPECT_EQ(DecodeSkinPicture(bytes).size(), QtDecoded(bytes).size()) << bytes.size();
    }
    EXPECT_TRUE(DecodeSkinPicture(hugeClaim).isNull());
    // A header claiming a picture far larger than any screen, over a few bytes, makes nothing.
    QByteArray largeClaim = good;
    PutLe32(largeClaim, 18, 8000);
    PutLe32(largeClaim, 22, 8000);
    EXPECT_TRUE(DecodeSkinPicture(largeClaim).isNull());

    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(Pattern(6, 2).save(&buffer, "PNG"));
    EXPECT_EQ(DecodeSkinPicture(png).convertToFormat(QImage::Format_RGB32), Pattern(6, 2));
}

TEST_F(PictureFileTest, LoadReadsTheFileAndAMissingOneIsNothing) {
    QTemporaryDir dir;
    const QString path = dir.filePath("back.bmp");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(Bmp(Pattern(7, 5)));
    file.close();
    EXPECT_EQ(LoadSkinPicture(path), Pattern(7, 5));
    EXPECT_TRUE(LoadSkinPicture(dir.filePath("none.bmp")).isNull());
    QFile empty(dir.filePath("empty.bmp"));
    ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
    empty.close();
    EXPECT_TRUE(LoadSkinPicture(empty.fileName()).isNull());
}

TEST_F(PictureFileTest, AHeadPictureDecodesWhenDrawnAndABrokenOneDrawsNothing) {
    QImage red(20, 20, QImage::Format_ARGB32);
    red.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(red.save(&buffer, "PNG"));

    const QIcon icon = DeferredPictureIcon(png, red.size(), "png");
    EXPECT_FALSE(icon.isNull());
    EXPECT_EQ(icon.availableSizes(), QList<QSize>{QSize(20, 20)});
    const QImage small = icon.pixmap(QSize(16, 16)).toImage();
    EXPECT_EQ(small.size(), QSize(16, 16));
    EXPECT_EQ(small.pixelColor(8, 8), QColor(Qt::red));
    // A copy shares the decoded picture.
    const QIcon copy = icon;
    EXPECT_EQ(copy.pixmap(QSize(20, 20)).toImage().pixelColor(0, 0), QColor(Qt::red));

    // The header was fine, the rest is not a picture.
    const QIcon broken = DeferredPictureIcon(png.left(40), red.size(), "png");
    EXPECT_TRUE(broken.pixmap(QSize(16, 16)).isNull());
}

} // namespace
} // namespace tavlero
