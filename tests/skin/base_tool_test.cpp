// The lobby's folder, the skin readers of the action skins, and the head pictures.
#include "skin/base_tool.h"
#include "skin/head_pictures.h"
#include "tests/support/test_table.h"

#include <QDir>
#include <fstream>
#include <gtest/gtest.h>

namespace tavlero {
namespace {

// Pins down how the skin tools read the lobby's folder, create folders and parse profile values,
// and how a head picture set loads from the lobby's library. Each test gets its own table, whose
// registry starts without a lobby path and whose root folder takes the files written. The two
// halves meet in the registry's AppPath value: the tool reads the folder from it, and the picture
// set needs it before it opens anything.
class BaseToolTest : public ::testing::Test {
protected:
    std::string Root() const { return m_table.folders().root().toStdString() + "/"; }

    test::TestTable m_table;
};

TEST_F(BaseToolTest, ReadsTheLobbyFolderFromTheRegistryStore) {
    std::string path = "unchanged";
    EXPECT_FALSE(CBaseTool::ReadAppPath(path, 200));
    // A failed read empties the caller's string, so an old path cannot be taken for a found one.
    EXPECT_EQ(path, "");
    m_table.registry().setValue("SoftWare/Vessmark/AppPath", "/opt/lobby");
    EXPECT_TRUE(CBaseTool::ReadAppPath(path, 200));
    EXPECT_EQ(path, "/opt/lobby");
    EXPECT_FALSE(CBaseTool::ReadAppPath(path, 10)); // 10 bytes with the zero byte do not fit a 10-byte buffer
    EXPECT_TRUE(CBaseTool::ReadAppPath(path, 11));
}

TEST_F(BaseToolTest, MakesEveryMissingFolder) {
    const std::string deep = Root() + "a/b/c/";
    EXPECT_TRUE(CBaseTool::MakeFolderPath(deep));
    EXPECT_TRUE(QDir(QString::fromStdString(deep)).exists());
    EXPECT_TRUE(CBaseTool::MakeFolderPath(deep)); // already there
}

TEST_F(BaseToolTest, ProfileReadsKeepToTheirBufferSizes) {
    const std::string file = Root() + "action.ini";
    // The stream is a temporary that closes at the end of this statement, so the file is complete
    // before the first read. The rect under [Other] stands first to show that the section is
    // respected.
    std::ofstream(file) << "[Other]\nrect=9,9,9,9\n"
                           "[Show]\n"
                           "  Rect =  10, 20, 30, 40\n"
                           "long=11111,22222,33333,444445555\n" // 27 characters: only 23 are read
                           "point=\"12345,67890\"\n"
                           "wide=123456,789\n"
                           "big=1234567890\n";
    SkinRect r;
    EXPECT_TRUE(CBaseTool::ReadProfileRect("show", "rect", r, file)); // sections and keys ignore case
    EXPECT_EQ(r, (SkinRect{10, 20, 30, 40}));
    EXPECT_TRUE(CBaseTool::ReadProfileRect("Show", "long", r, file));
    // The 23 characters end inside the last number: three numbers with their commas take 18, which
    // leaves five digits of 444445555.
    EXPECT_EQ(r, (SkinRect{11111, 22222, 33333, 44444}));
    SkinPoint p;
    EXPECT_TRUE(CBaseTool::ReadProfilePoint("Show", "point", p, file));
    EXPECT_EQ(p, (SkinPoint{12345, 6789})); // quotes dropped, then 10 of the 11 characters
    SkinSize s;
    EXPECT_TRUE(CBaseTool::ReadProfileSize("Show", "wide", s, file)); // 10 characters fit in 11
    EXPECT_EQ(s, (SkinSize{123456, 789}));
    std::int32_t n = 5;
    EXPECT_TRUE(CBaseTool::ReadProfileInt("Show", "big", n, file));
    EXPECT_EQ(n, 12345678); // 8 of the 10 digits fit in 9
    EXPECT_TRUE(CBaseTool::ReadProfileInt("Show", "missing", n, file));
    // A missing key still returns true and overwrites the earlier 12345678 with 0, so the result
    // does not tell a missing value from a stored zero. The absent file below behaves the same
    // way.
    EXPECT_EQ(n, 0);
    EXPECT_TRUE(CBaseTool::ReadProfileRect("Show", "rect", r, Root() + "absent.ini"));
    EXPECT_EQ(r, (SkinRect{}));
}

// Stands in for the lobby's picture library. It answers string 1 with the count, cut to the length
// asked for, and paints IDI_1 red and other names blue, so one pixel tells which icon an index
// holds.
class FakeLibrary final : public HeadPictureLibrary {
public:
    explicit FakeLibrary(QString count) : m_count(std::move(count)) {}
    std::optional<QString> String(int id, std::size_t maxChars) const override {
        return id == 1 ? std::optional<QString>(m_count.left(int(maxChars))) : std::nullopt;
    }
    QIcon Icon(const QString& name) const override {
        QPixmap pixmap(4, 4);
        pixmap.fill(name == "IDI_1" ? Qt::red : Qt::blue);
        return QIcon(pixmap);
    }

private:
    QString m_count;
};

TEST_F(BaseToolTest, HeadPicturesNeedTheLobby) {
    std::string opened;
    QString count = "3";
    // Captures by reference: opened shows whether and with which path a library was asked for, and
    // a later change of count reaches the libraries made after it.
    const auto opener = [&](const std::string& path) -> std::unique_ptr<HeadPictureLibrary> {
        opened = path;
        return std::make_unique<FakeLibrary>(count);
    };
    const HeadPictureSources from{&m_table.registry(), m_table.prompter(), QStringLiteral("国际跳棋")};
    CHeadPictureSet missing(opener);
    missing.Load(from);
    EXPECT_EQ(missing.Count(), 0u);
    EXPECT_EQ(m_table.prompter().texts(),
              QStringList{QString::fromUtf8("没有游戏安装大厅，不能单独运行该程序")});
    // Without the lobby's path the set gives up before it calls the opener.
    EXPECT_EQ(opened, "");
    missing.Load(from); // once only: no second message
    EXPECT_EQ(m_table.prompter().prompts().size(), 1u);

    m_table.registry().setValue("SoftWare/Vessmark/AppPath", "/opt/lobby");
    // A new set is needed, because a set that has tried to load does not try again, even after a
    // failure.
    CHeadPictureSet set(opener);
    set.Load(from);
    set.Load(from); // once only
    EXPECT_EQ(opened, "/opt/lobby/room/headpica.rcc");
    ASSERT_EQ(set.Count(), 3u);
    // Red means that index 1 holds IDI_1. With a count of 3 the last index is 2, so 3 and -1 yield
    // a null icon.
    EXPECT_EQ(set.At(1).pixmap(4, 4).toImage().pixel(0, 0), qRgb(255, 0, 0));
    EXPECT_TRUE(set.At(3).isNull());
    EXPECT_TRUE(set.At(-1).isNull());

    // A count longer than four characters is cut to four.
    count = "123456";
    CHeadPictureSet big(opener);
    big.Load(from);
    EXPECT_EQ(big.Count(), 1234u);
    CHeadPictureSet none{CHeadPictureSet::Opener()};
    none.Load(from);
    EXPECT_EQ(none.Count(), 0u); // no way to open the library: no pictures, no message
    // Still the one message from the first set; the later loads added none.
    EXPECT_EQ(m_table.prompter().prompts().size(), 1u);
}

} // namespace
} // namespace tavlero
