// The artwork the build draws and the skin files shipped with it: every key is there, the pictures fit
// the layout, and a few pixels show the key colour, the board's squares and the pieces' cells.
#include "platform/gbk.h"
#include "platform/sound/effect_sound.h"
#include "platform/media/resources.h"
#include "skin/ini_file.h"
#include "skin/skin_manager.h"
#include "tests/support/qt_app.h"

#include <QFile>
#include <QImage>
#include <QImageReader>
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <vector>

namespace tavlero {
namespace {

const std::string kProgram = TAVLERO_PROGRAM_DIR "/";

const char* const kKeys[] = {
    "title",
    "titlexoffset",
    "titleyoffset",
    "titlecolor",
    "size",
    "rectangle",
    "sysbtnmin",
    "sysbtnexit",
    "hallbuttonpoint",
    "hallbuttonsize",
    "setbuttonpoint",
    "setbuttonsize",
    "helpbuttonpoint",
    "helpbuttonsize",
    "exitbuttonpoint",
    "exitbuttonsize",
    "actionbuttonrect",
    "actionbuttonback",
    "bmpfile",
    "chessboardrect",
    "buttonboardrect",
    "chatrect",
    "userlistrect",
    "advpoint",
    "advsize",
    "chessoffset",
    "piecesize",
    "pieceintervalsize",
    "chesspiecefile",
    "chesspieceborderfile",
    "movepieceframe",
    "studyboardback",
    "studypiece",
    "buttonsize",
    "buttonintervalsize",
    "buttoncol",
    "buttonrow",
    "topshowrect",
    "topheadpicrect",
    "topcolorrect",
    "topnicknamerect",
    "topusernamerect",
    "toptotaltimerect",
    "toppacetimerect",
    "toppacenumrect",
    "toppiececount",
    "totaltimerect",
    "pacetimerect",
    "paceaddtimerect",
    "bottomshowrect",
    "bottomheadpicrect",
    "bottomcolorrect",
    "bottomnicknamerect",
    "bottomusernamerect",
    "bottomtotaltimerect",
    "bottompacetimerect",
    "bottompacenumrect",
    "bottompiececount",
    "nicknamefontname",
    "nicknamefontsize",
    "nicknamecolor",
    "nicknamealignment",
    "personinfofontname",
    "personinfofontsize",
    "personinfocolor",
    "usernamealignment",
    "timeinfocolor",
    "hotinfocolor",
    "listbackcolor",
    "listtextcolor",
    "listselfbackcolor",
    "listselectbkcolor",
    "listselectcolor",
};

struct Variant {
    int width;
    int subtype;
    int lines;
};
const Variant kVariants[] = {{1024, 1, 10}, {1024, 2, 8}, {800, 1, 10}, {800, 2, 8}};

int Brightness(QRgb c) {
    return qRed(c) + qGreen(c) + qBlue(c);
}

// Relative luminance and the contrast ratio of two colours, as legibility guides measure them.
double Luminance(const QColor& c) {
    const auto linear = [](int v) {
        const double s = v / 255.0;
        return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(c.red()) + 0.7152 * linear(c.green()) + 0.0722 * linear(c.blue());
}
double Contrast(const QColor& a, const QColor& b) {
    const double la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

class ArtworkTest : public ::testing::Test {
protected:
    void SetUp() override { test::EnsureQtApp(); }
};

TEST_F(ArtworkTest, EverySkinFileNamesEveryKeyAndTheTitleFirst) {
    for (const Variant& v : kVariants) {
        SCOPED_TRACE(v.width * 10 + v.subtype);
        QFile file(
            QString::fromStdString(ResolutionFolder(kProgram, v.width) + SkinFileName(v.subtype) + ".ini"));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray text = file.readAll();
        EXPECT_TRUE(text.startsWith("[chess]\r\n"));
        for (const char* key : kKeys) {
            EXPECT_TRUE(text.contains(QByteArray("\r\n") + key + "=")) << key;
        }
        // "title" is read by its beginning, so it must come before the other title keys.
        EXPECT_LT(text.indexOf("\r\ntitle="), text.indexOf("\r\ntitlexoffset="));
        EXPECT_LT(text.indexOf("\r\ntitle="), text.indexOf("\r\ntitlecolor="));
        EXPECT_EQ(text.indexOf("chess"), 1); // no line above the section header names the section

        CSkinManager skin;
        ASSERT_TRUE(skin.LoadSkin({v.subtype, kProgram, v.width}));
        EXPECT_EQ(skin.title, ToGbk(QString::fromUtf8("国际跳棋")));
        EXPECT_EQ(skin.nicknamefontname, ToGbk(QString::fromUtf8("宋体")));
    }
}

TEST_F(ArtworkTest, ThePicturesFitTheLayout) {
    for (const Variant& v : kVariants) {
        SCOPED_TRACE(v.width * 10 + v.subtype);
        CSkinManager skin;
        ASSERT_TRUE(skin.LoadSkin({v.subtype, kProgram, v.width}));
        EXPECT_EQ(skin.m_bmpBack.size(), skin.size.ToQSize());
        for (const SkinRect* r :
             {&skin.chessboardrect, &skin.buttonboardrect, &skin.chatrect, &skin.userlistrect,
              &skin.m_advRect, &skin.topshowrect, &skin.bottomshowrect, &skin.sysbtnexit}) {
            EXPECT_TRUE(QRect(QPoint(0, 0), skin.size.ToQSize()).contains(r->ToQRect()));
        }
        // The square grid lies inside the board window, the button grid fills its panel.
        const int step = skin.pieceintervalsize.cx;
        EXPECT_GE(skin.chessoffset.x - step / 2, 0);
        EXPECT_LE(skin.chessoffset.x + (v.lines - 1) * step + step / 2, skin.chessboardrect.Width());
        EXPECT_EQ((skin.buttoncol - 1) * skin.buttonintervalsize.cx + skin.buttonsize.cx,
                  skin.buttonboardrect.Width());
        EXPECT_EQ(skin.buttonsize, (SkinSize{58, 28})); // the size of the button bitmaps

        // Six window buttons of three frames each.
        const std::pair<const QImage*, const SkinRect*> buttons[] = {
            {&skin.m_bmpMin, &skin.sysbtnmin},         {&skin.m_bmpClose, &skin.sysbtnexit},
            {&skin.m_bmpHall, &skin.m_hallButtonRect}, {&skin.m_bmpSet, &skin.m_setButtonRect},
            {&skin.m_bmpHelp, &skin.m_helpButtonRect}, {&skin.m_bmpExit, &skin.m_exitButtonRect}};
        for (const auto& [bitmap, rect] : buttons) {
            EXPECT_EQ(bitmap->size(), QSize(rect->Width() * 3, rect->Height()));
            const QImage normal = bitmap->copy(0, 0, rect->Width(), rect->Height());
            const QImage hover = bitmap->copy(2 * rect->Width(), 0, rect->Width(), rect->Height());
            EXPECT_NE(normal, hover);
        }
        EXPECT_EQ(skin.m_bmpAction.size(), skin.actionbuttonrect.ToQRect().size());
        // The button's animated image, of the button's size.
        EXPECT_EQ(skin.actionbuttonback, skin.m_resolutionFolder + "actionbtn.gif");
        QImageReader animated(QString::fromStdString(skin.actionbuttonback));
        EXPECT_EQ(animated.size(), skin.actionbuttonrect.ToQRect().size());
        EXPECT_GT(animated.imageCount(), 1);

        // The board drawn into the background: point (0, 0) is a light square, (1, 0) a dark one.
        const QPoint origin = skin.chessboardrect.ToQRect().topLeft() + skin.chessoffset.ToQPoint();
        const int light = Brightness(skin.m_bmpBack.pixel(origin));
        const int dark = Brightness(skin.m_bmpBack.pixel(origin + QPoint(step, 0)));
        EXPECT_GT(light, dark + 200);
        EXPECT_GT(dark, 150); // white square numbers and black pieces both show on it

        // Pieces: four cells of piecesize, transparent round them, light men for side 0, crowned kings.
        const QImage pieces(QString::fromStdString(skin.chesspiecefile));
        const int cell = skin.piecesize.cx;
        ASSERT_EQ(pieces.size(), QSize(4 * cell, skin.piecesize.cy));
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(qAlpha(pieces.pixel(i * cell, 0)), 0);
            EXPECT_EQ(qAlpha(pieces.pixel(i * cell + cell / 2, cell / 2)), 255);
        }
        EXPECT_GT(Brightness(pieces.pixel(cell / 2, cell / 4)),
                  Brightness(pieces.pixel(2 * cell + cell / 2, cell / 4)) + 300);
        const QRgb crown = pieces.pixel(3 * cell + cell / 2, cell / 2);
        EXPECT_GT(qRed(crown), qBlue(crown) + 80); // gold on the dark king

        const QImage target(QString::fromStdString(skin.chesspieceborderfile));
        const QImage frame(QString::fromStdString(skin.movepieceframe));
        EXPECT_EQ(target.size(), QSize(step, step));
        EXPECT_EQ(frame.size(), QSize(step, step));
        EXPECT_GT(qAlpha(target.pixel(step / 2, step / 2)), 150); // the dot a piece covers
        EXPECT_GT(qAlpha(frame.pixel(2, 2)), 200);                // a corner of the frame

        const QImage studyBoard(QString::fromStdString(skin.studyboardback));
        const QImage studyPieces(QString::fromStdString(skin.studypiece));
        EXPECT_EQ(studyBoard.size(), v.lines == 10 ? QSize(354, 354) : QSize(362, 362));
        EXPECT_EQ(studyPieces.size(), v.lines == 10 ? QSize(120, 30) : QSize(152, 38));
    }
}

TEST_F(ArtworkTest, NumberedBitmapsKeyOutBlackAroundTheirPicture) {
    const struct {
        int id;
        QSize size;
    } keyed[] = {{207, {58, 28}}, {208, {58, 28}}, {209, {58, 28}}, {2024, {32, 32}}, {2025, {32, 32}}};
    for (const auto& k : keyed) {
        SCOPED_TRACE(k.id);
        const QImage image = platform::Resources::Bitmap(k.id);
        ASSERT_EQ(image.size(), k.size);
        EXPECT_EQ(image.pixel(0, 0) & 0xFFFFFF, 0u); // corner: the key colour
        EXPECT_NE(image.pixel(k.size.width() / 2, k.size.height() / 2) & 0xFFFFFF, 0u); // the picture
    }
    EXPECT_NE(platform::Resources::Bitmap(208), platform::Resources::Bitmap(209));
    EXPECT_EQ(platform::Resources::Bitmap(2023).size(), QSize(107, 112));
    for (const int id : {2030, 2031, 2032}) {
        EXPECT_EQ(platform::Resources::Bitmap(id).height(), 38);
    }
    EXPECT_EQ(platform::Resources::Bitmap(2030).pixel(0, 0) & 0xFFFFFF, 0u); // the rounded corner
    EXPECT_FALSE(platform::Resources::Bitmap(149).isNull());
    EXPECT_TRUE(platform::Resources::Bitmap(999).isNull());
}

// The dialogs write their headings (y 8 to 26 from x 10) in white or in one mid blue and their texts in
// that blue, so the frame's title band must carry both and its body the blue; the walnut border stays
// dark round them.
TEST_F(ArtworkTest, TheDialogFrameCarriesTheHeadingsAndText) {
    const QImage frame = platform::Resources::Bitmap(2023);
    ASSERT_EQ(frame.size(), QSize(107, 112));
    const QColor blue(6, 122, 212);
    for (const QPoint at :
         {QPoint(10, 8), QPoint(50, 17), QPoint(88, 26), QPoint(50, 60), QPoint(50, 100)}) {
        SCOPED_TRACE(QString("%1,%2").arg(at.x()).arg(at.y()).toStdString());
        EXPECT_GE(Contrast(frame.pixelColor(at), blue), 3.5);
    }
    for (const QPoint at : {QPoint(10, 8), QPoint(50, 17), QPoint(88, 26)}) {
        EXPECT_GE(Contrast(frame.pixelColor(at), QColor(Qt::white)), 7.0) << at.x() << "," << at.y();
    }
    for (const QPoint at : {QPoint(2, 20), QPoint(2, 60), QPoint(104, 60), QPoint(50, 109)}) {
        EXPECT_LT(Luminance(frame.pixelColor(at)), 0.1) << at.x() << "," << at.y();
    }
}

// The panel steps through 207, 208 and 209 (normal, under the mouse, pressed); the dialogs rest on 209.
// So every look is lit from above like a raised key, the hover look is the brightest, 209 the deepest,
// and each carries its captions: navy at rest, red under the mouse and while pressed on the panel.
TEST_F(ArtworkTest, ButtonLooksAreRaisedKeysThatCarryTheirCaptions) {
    const QImage normal = platform::Resources::Bitmap(207), hover = platform::Resources::Bitmap(208),
                 pressed = platform::Resources::Bitmap(209);
    const auto faceTop = [](const QImage& look) { return Luminance(look.pixelColor(29, 4)); };
    const auto faceMiddle = [](const QImage& look) { return Luminance(look.pixelColor(29, 14)); };
    const auto faceBottom = [](const QImage& look) { return Luminance(look.pixelColor(29, 22)); };
    const struct {
        const char* name;
        const QImage& look;
        std::vector<QColor> captions;
    } looks[] = {
        {"207", normal, {QColor(0, 0, 100)}},
        {"208", hover, {QColor(200, 20, 20)}},
        {"209", pressed, {QColor(10, 10, 140), QColor(200, 20, 20)}},
    };
    for (const auto& l : looks) {
        SCOPED_TRACE(l.name);
        EXPECT_GT(faceTop(l.look), faceBottom(l.look) + 0.05); // lit from above
        for (const QColor& caption : l.captions) {
            EXPECT_GE(Contrast(l.look.pixelColor(29, 14), caption), 3.0);
        }
    }
    EXPECT_GT(faceMiddle(hover), faceMiddle(normal));
    EXPECT_LT(faceMiddle(pressed), faceMiddle(normal) - 0.1);
}

TEST_F(ArtworkTest, TheFourWavesAreShortPcmSounds) {
    for (const int id : {501, 502, 503, 504}) {
        SCOPED_TRACE(id);
        const QByteArray wave = platform::Resources::Wave(id);
        ASSERT_GT(wave.size(), 44);
        EXPECT_TRUE(wave.startsWith("RIFF"));
        EXPECT_EQ(wave.mid(8, 8), "WAVEfmt ");
        EXPECT_LT(wave.size(), 22050 * 2); // under a second
        int loud = 0;
        for (qsizetype i = 44; i + 1 < wave.size(); i += 2) {
            const auto sample = static_cast<std::int16_t>(quint8(wave[i]) | (quint8(wave[i + 1]) << 8));
            loud += std::abs(sample) > 3000;
        }
        EXPECT_GT(loud, 20);
    }
    EXPECT_TRUE(platform::Resources::Wave(505).isEmpty());
}

TEST_F(ArtworkTest, TheSoundPlayerTakesEveryWaveAndStaysQuietWithoutADevice) {
    platform::EffectSound sound;
    for (const int id : {501, 502, 503, 504, 505}) {
        sound.play(id);
    }
    SUCCEED() << (sound.hasDevice() ? "an audio output was found" : "no audio output: silent");
}

} // namespace
} // namespace tavlero
