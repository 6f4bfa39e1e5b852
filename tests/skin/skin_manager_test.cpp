// Loading the skin record: folders by screen width, the skin file by subtype, every kind of key, the
// derived rectangles and paths, and what a failed load keeps.
#include "skin/skin_manager.h"
#include "tests/support/qt_app.h"

#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <fstream>
#include <gtest/gtest.h>

namespace tavlero {
namespace {

// Every test gets a new fixture object and with it a new temporary folder, so files written by one
// test are never seen by another. Within one test the files stay until they are written again.
class SkinManagerTest : public ::testing::Test {
protected:
    void SetUp() override { test::EnsureQtApp(); }

    // The trailing slash is part of the value: paths are built by plain appending, here in Folder
    // and in the expected results below.
    std::string Program() const { return m_dir.path().toStdString() + "/"; }
    std::string Folder(const char* resolution) const { return Program() + "skin/image/" + resolution + "/"; }

    // Writes the bytes exactly as given. The binary mode keeps \r\n as it stands, and the folder
    // must exist first because ofstream does not create one. The stream is a temporary, so it is
    // flushed and closed at the end of the statement, before a following LoadSkin reads the file.
    // Writing to the same path again replaces the old text.
    void Write(const std::string& path, const std::string& text) {
        QDir().mkpath(QString::fromStdString(path.substr(0, path.rfind('/'))));
        std::ofstream(path, std::ios::binary) << text;
    }
    // The ASSERT inside needs a void function, and when it fails it leaves only this helper, not
    // the test that called it.
    void Bitmap(const std::string& path, QSize size, QColor colour) {
        QDir().mkpath(QString::fromStdString(path.substr(0, path.rfind('/'))));
        QImage image(size, QImage::Format_RGB32);
        image.fill(colour);
        ASSERT_TRUE(image.save(QString::fromStdString(path), "BMP"));
    }

    QTemporaryDir m_dir;
};

// The widths 1023 and 1024 pin the boundary: 1024 itself already takes the larger folder, and 1920
// shares it. Subtype 0 has an empty file name, and the names carry no extension, while the files
// on disk end in .ini.
TEST_F(SkinManagerTest, TheResolutionFolderFollowsTheScreenWidth) {
    EXPECT_EQ(ResolutionFolder("/p/", 1024), "/p/skin/image/1024/");
    EXPECT_EQ(ResolutionFolder("/p/", 1920), "/p/skin/image/1024/");
    EXPECT_EQ(ResolutionFolder("/p/", 1023), "/p/skin/image/800/");
    EXPECT_EQ(SkinImageRoot("/p/"), "/p/skin/image/");
    EXPECT_EQ(SkinFileName(1), "config100");
    EXPECT_EQ(SkinFileName(2), "config64");
    EXPECT_EQ(SkinFileName(0), "");
}

TEST_F(SkinManagerTest, ReadsEveryKindOfKeyAndBuildsRectanglesAndPaths) {
    // The values cover the awkward forms as well: blanks around numbers, a colour part above 255,
    // keys with nothing after the equals sign, and a key under a second section header.
    Write(Folder("800") + "config64.ini", "[chess]\r\n"
                                          "title=Table\r\n"
                                          "titlexoffset=40\r\n"
                                          "titlecolor= 1 , 2 , 300 \r\n"
                                          "size=800,570\r\n"
                                          "hallbuttonpoint=10,20\r\n"
                                          "hallbuttonsize=30,24\r\n"
                                          "advpoint=100,200\r\n"
                                          "advsize=50,60\r\n"
                                          "chatrect=1,2,3,4\r\n"
                                          "buttoncol=8\r\n"
                                          "nicknamealignment=2\r\n"
                                          "bmpfile=back.bmp\r\n"
                                          "chesspiecefile=\r\n"
                                          "movepieceframe=frame.png\r\n"
                                          "studypiece=study/p.png\r\n"
                                          "actionbuttonback=\r\n"
                                          "[other]\r\n"
                                          "userlistrect=5,6,7,8\r\n");
    Bitmap(Folder("800") + "back.bmp", QSize(800, 570), Qt::darkGreen);
    // No key in the file names this bitmap, so it can only be found by its fixed name in the
    // resolution folder.
    Bitmap(Folder("800") + "actionbtn.bmp", QSize(30, 30), Qt::red);
    Bitmap(Folder("1024") + "min.bmp", QSize(3, 3), Qt::red); // the other resolution's files are not read

    CSkinManager skin;
    // Subtype 2 selects config64 and width 800 selects the 800 folder, which is where the file was
    // written.
    ASSERT_TRUE(skin.LoadSkin({2, Program(), 800}));
    EXPECT_EQ(skin.title, "Table");
    EXPECT_EQ(skin.titlexoffset, 40);
    // Only the low byte of a colour part counts: 300 - 256 = 44.
    EXPECT_EQ(skin.titlecolor, MakeColour(1, 2, 44));
    EXPECT_EQ(skin.size, (SkinSize{800, 570}));
    // Point and size become left, top, right, bottom: 10 + 30 = 40 and 20 + 24 = 44.
    EXPECT_EQ(skin.m_hallButtonRect, (SkinRect{10, 20, 40, 44}));
    EXPECT_EQ(skin.m_advRect, (SkinRect{100, 200, 150, 260}));
    // A key that is already a rectangle holds its four edges, so nothing is added to them.
    EXPECT_EQ(skin.chatrect, (SkinRect{1, 2, 3, 4}));
    EXPECT_EQ(skin.userlistrect, (SkinRect{5, 6, 7, 8})); // found past the later section header
    EXPECT_EQ(skin.buttoncol, 8);
    EXPECT_EQ(skin.m_nicknameFormat.alignment, TextAlignment::Far);
    EXPECT_EQ(skin.m_usernameFormat.alignment, TextAlignment::Near); // absent
    EXPECT_TRUE(skin.m_usernameFormat.ellipsisTrimming);
    EXPECT_TRUE(skin.m_usernameFormat.noClip);
    EXPECT_FALSE(skin.m_nicknameFormat.ellipsisTrimming);

    EXPECT_EQ(skin.chesspiecefile, Folder("800"));       // empty value: the folder itself
    EXPECT_EQ(skin.chesspieceborderfile, Folder("800")); // missing key: the same
    EXPECT_EQ(skin.movepieceframe, Folder("800") + "frame.png");
    // This path starts at the image root shared by both resolutions, unlike movepieceframe, which
    // starts at the resolution folder.
    EXPECT_EQ(skin.studypiece, Program() + "skin/image/study/p.png");
    EXPECT_EQ(skin.actionbuttonback, ""); // empty: the bitmap button is drawn instead
    EXPECT_EQ(skin.m_bmpBack.size(), QSize(800, 570));
    EXPECT_FALSE(skin.m_bmpAction.isNull());
    EXPECT_TRUE(skin.m_bmpMin.isNull()); // missing: not drawn, no error
}

TEST_F(SkinManagerTest, AlignmentCodes) {
    const struct {
        const char* line;
        TextAlignment expected;
    } cases[] = {
        {"", TextAlignment::Near},
        {"nicknamealignment=0\n", TextAlignment::Near},
        {"nicknamealignment=2\n", TextAlignment::Far},
        {"nicknamealignment=7\n", TextAlignment::Center},
        {"nicknamealignment=1\n", TextAlignment::Center},
    };
    // Each pass overwrites the same file and loads it into a new manager, so no alignment carries
    // over from the case before. Codes 1 and 7 both centre, while 0 and a missing key both give
    // Near.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        Write(Folder("1024") + "config100.ini", std::string("[chess]\n") + c.line);
        CSkinManager skin;
        ASSERT_TRUE(skin.LoadSkin({1, Program(), 1024}));
        EXPECT_EQ(skin.m_nicknameFormat.alignment, c.expected);
    }
}

TEST_F(SkinManagerTest, AFailedLoadKeepsTheFixedBitmapsAndEmptyTexts) {
    Bitmap(Folder("1024") + "close.bmp", QSize(72, 22), Qt::blue);
    Write(Folder("1024") + "config100.ini", "[chess]\ntitle=T\n");
    // config100.ini exists and has a title, so these loads fail because of the subtype and not for
    // want of a file. The title staying empty shows that no other subtype's file is read in its
    // place.
    for (const int subtype : {0, 3}) {
        CSkinManager skin;
        EXPECT_FALSE(skin.LoadSkin({subtype, Program(), 1024}));
        // The size is that of the bitmap written above, so the fixed bitmaps are loaded even
        // though LoadSkin returns false.
        EXPECT_EQ(skin.m_bmpClose.size(), QSize(72, 22));
        EXPECT_EQ(skin.title, "");
    }
    CSkinManager noFile;
    // The folder holds only config100.ini, which subtype 2 does not use.
    EXPECT_FALSE(noFile.LoadSkin({2, Program(), 1024})); // config64.ini is missing
    EXPECT_FALSE(noFile.m_bmpClose.isNull());
}

TEST_F(SkinManagerTest, TheActionSkinIsLoadedFirst) {
    int calls = 0;
    // The callback receives the same environment that LoadSkin was given. It captures the counter
    // by reference, so the counter is declared before the manager and outlives it.
    CSkinManager skin([&](const SkinEnvironment& e) {
        ++calls;
        EXPECT_EQ(e.subtype, 2);
    });
    // No skin file was written here, so the result is not looked at: the callback and the program
    // folder are expected even without one.
    skin.LoadSkin({2, Program(), 1024});
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(skin.m_programFolder, Program());
}

// The title is kept as the raw GBK bytes of the skin and becomes Unicode only in TableTitle. An
// empty title selects the built-in one.
TEST_F(SkinManagerTest, TheTitleIsTheSkinsOnceItHasOne) {
    CSkinManager skin;
    EXPECT_EQ(TableTitle(skin), QString::fromUtf8("国际跳棋")); // not read yet, or a skin without one
    skin.title = "\xC6\xE5";                                    // 棋, GBK
    EXPECT_EQ(TableTitle(skin), QString::fromUtf8("棋"));
}

} // namespace
} // namespace tavlero
