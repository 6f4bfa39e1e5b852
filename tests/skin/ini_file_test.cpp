// The profile-file reader's matching rules, which skin files rely on exactly as they are.
#include "skin/ini_file.h"

#include <QTemporaryDir>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>

namespace tavlero {
namespace {

// Checks, on real files in a temporary folder, how the profile reader matches keys, converts
// values and writes lines. Open writes the given bytes, points the shared m_file at the folder and
// base name, and opens it for reading; a test then passes a section, a key and an output variable,
// and checks both the returned bool and what the variable holds. The write test goes the other way
// and compares raw bytes. Loops that open several files close m_file at the end of each round.
class IniFileTest : public ::testing::Test {
protected:
    std::string Folder() const { return m_dir.path().toStdString() + "/"; }

    void WriteFile(const std::string& bytes) {
        // Binary mode keeps \r\n and lone \n as given. The unnamed stream closes at the end of
        // this statement, before Open reads the file.
        std::ofstream(Folder() + "test.ini", std::ios::binary) << bytes;
    }
    std::string ReadFileBytes() {
        std::ifstream in(Folder() + "test.ini", std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    CIniFile& Open(const std::string& bytes) {
        WriteFile(bytes);
        m_file.SetPath(Folder());
        m_file.SetFileName("test");
        // EXPECT and not ASSERT: a fatal check returns without a value, which a function that
        // returns a reference cannot do.
        EXPECT_TRUE(m_file.OpenRead());
        return m_file;
    }

    QTemporaryDir m_dir;
    CIniFile m_file;
};

struct StringCase {
    const char* name;
    const char* file;
    const char* key;
    bool found;
    const char* value;
};

TEST_F(IniFileTest, ReadStringMatchesKeysThatBeginWithTheName) {
    const StringCase cases[] = {
        {"plain", "[chess]\r\ntitle=Table\r\n", "title", true, "Table"},
        // The begins-with trap: a titlecolor line above the title line is taken as the title.
        {"titlecolor before title", "[chess]\ntitlecolor=1,2,3\ntitle=Table\n", "title", true, "1,2,3"},
        {"title before titlecolor", "[chess]\ntitle=Table\ntitlecolor=1,2,3\n", "title", true, "Table"},
        {"a value with [ is never a value", "[chess]\ntitle=a[b]\n", "title", false, "unchanged"},
        {"the next line after a [ line", "[chess]\ntitle=a[b]\ntitle=second\n", "title", true, "second"},
        {"found past a later section header", "[chess]\n[other]\ntitle=late\n", "title", true, "late"},
        {"lines above the section are not read", "title=early\n[chess]\n", "title", false, "unchanged"},
        {"the section is any line containing its name", "xxchessyy=1\ntitle=T\n", "title", true, "T"},
        {"no section", "[board]\ntitle=T\n", "title", false, "unchanged"},
        {"a key part that only contains the name", "[chess]\nmytitle=T\n", "title", false, "unchanged"},
        {"empty key part", "[chess]\n=title\ntitle=T\n", "title", true, "T"},
        {"line without equals", "[chess]\ntitle\ntitle=T\n", "title", true, "T"},
        {"only spaces are trimmed", "[chess]\ntitle=  \tT \t  \n", "title", true, "\tT \t"},
        {"value after the first equals", "[chess]\ntitle= a=b \n", "title", true, "a=b"},
        {"empty value", "[chess]\ntitle=\n", "title", true, ""},
        // GBK: the second byte of a two-byte character may be 0x5B, the code of "[".
        {"a double-byte character is not a [", "[chess]\ntitle=\x81\x5B\xB9\xFA\n", "title", true,
         "\x81\x5B\xB9\xFA"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CIniFile& file = Open(c.file);
        std::string value = "unchanged";
        EXPECT_EQ(file.ReadString("chess", c.key, value), c.found);
        EXPECT_EQ(value, c.value);
        file.Close();
    }
}

// Unlike ReadString, these readers accept the name anywhere in the key: sound finds xsoundy and
// ute finds mute. Before each read, flag holds the opposite of the expected result, so a value
// that was not stored would show.
TEST_F(IniFileTest, BooleanAndIntegerReadsMatchKeysContainingTheName) {
    CIniFile& file =
        Open("[s]\r\nxsoundy=1\r\nmute=0\r\nlevel=  -12px\r\nbig=99999999999\r\nneg=-99999999999\r\n"
             "word=abc\r\nyes=true\r\nchatrectx=1,2,3,4\r\nmychatrect=5,6,7,8\r\n");
    bool flag = false;
    EXPECT_TRUE(file.ReadBool("s", "sound", flag));
    EXPECT_TRUE(flag);
    EXPECT_TRUE(file.ReadBool("s", "ute", flag));
    EXPECT_FALSE(flag);
    flag = true;
    EXPECT_TRUE(file.ReadBool("s", "yes", flag)); // only "1" is true
    EXPECT_FALSE(flag);

    std::int32_t n = 7;
    EXPECT_TRUE(file.ReadInt("s", "level", n));
    // Leading spaces are skipped and the number ends at the first character that is not a digit,
    // so "  -12px" gives -12. Text with no number, as in word=abc, still counts as found and gives
    // 0.
    EXPECT_EQ(n, -12);
    EXPECT_TRUE(file.ReadInt("s", "word", n));
    EXPECT_EQ(n, 0);
    EXPECT_TRUE(file.ReadInt("s", "big", n));
    // Numbers out of range stop at the nearest limit: 99999999999 is above 2147483647 and gives
    // that limit, not its low 32 bits.
    EXPECT_EQ(n, INT32_MAX);
    EXPECT_TRUE(file.ReadInt("s", "neg", n));
    EXPECT_EQ(n, INT32_MIN);
    n = 7;
    EXPECT_FALSE(file.ReadInt("s", "missing", n));
    EXPECT_EQ(n, 7);

    // Rectangles match by beginning only.
    SkinRect r;
    EXPECT_TRUE(file.ReadRect("s", "chatrect", r));
    EXPECT_EQ(r, (SkinRect{1, 2, 3, 4}));
    // atrect occurs inside both chatrectx and mychatrect but begins neither, so nothing is found;
    // chatrect above took the chatrectx line.
    EXPECT_FALSE(file.ReadRect("s", "atrect", r));
}

TEST_F(IniFileTest, CompositeValuesSplitFromTheLeft) {
    CIniFile& file = Open("[c]\n"
                          "plain=10,20,30\n"
                          "spaced=  10 ,  20 , 30  \n"
                          "wide=300,-1,256\n"
                          "short=5\n"
                          "two=1,2\n"
                          "junk=a,b\n");
    Colour colour = 0;
    EXPECT_TRUE(file.ReadColor("c", "plain", colour));
    EXPECT_EQ(colour, MakeColour(10, 20, 30));
    // 10, 20 and 30 are 0x0A, 0x14 and 0x1E, with blue in the third byte.
    EXPECT_EQ(colour, 0x1E140Au); // red in the low byte
    EXPECT_TRUE(file.ReadColor("c", "spaced", colour));
    EXPECT_EQ(colour, MakeColour(10, 20, 30));
    EXPECT_TRUE(file.ReadColor("c", "wide", colour));
    // Each part keeps its low eight bits: 300 - 256 = 44, -1 becomes 255 and 256 becomes 0.
    EXPECT_EQ(ColourRed(colour), 44);
    EXPECT_EQ(ColourGreen(colour), 255);
    EXPECT_EQ(ColourBlue(colour), 0);

    SkinPoint p{9, 9};
    EXPECT_TRUE(file.ReadPoint("c", "short", p)); // a missing comma gives 0 and passes the rest on
    EXPECT_EQ(p, (SkinPoint{0, 5}));
    SkinRect r;
    EXPECT_TRUE(file.ReadRect("c", "two", r));
    // The first comma yields 1 and leaves "2"; the next two parts find no comma, give 0 and pass
    // "2" on to the last.
    EXPECT_EQ(r, (SkinRect{1, 0, 0, 2}));
    SkinSize s{9, 9};
    EXPECT_TRUE(file.ReadSize("c", "junk", s));
    EXPECT_EQ(s, (SkinSize{0, 0}));
}

TEST_F(IniFileTest, WritesLinesWithCrLf) {
    m_file.SetPath(Folder());
    m_file.SetFileName("test");
    EXPECT_FALSE(m_file.WriteSection("s")); // not open
    ASSERT_TRUE(m_file.OpenWrite());
    EXPECT_TRUE(m_file.WriteSection("s"));
    EXPECT_TRUE(m_file.WriteBool("on", true));
    EXPECT_TRUE(m_file.WriteInt("n", -3));
    EXPECT_TRUE(m_file.WriteString("path", "/a b/"));
    m_file.Close();
    EXPECT_TRUE(m_file.Committed());
    // True is written as 1, the one text that ReadBool takes as true.
    EXPECT_EQ(ReadFileBytes(), "[s]\r\non=1\r\nn=-3\r\npath=/a b/\r\n");
    EXPECT_FALSE(m_file.WriteInt("n", 1)); // closed again
}

TEST_F(IniFileTest, OpeningFailsInAMissingFolder) {
    m_file.SetPath(Folder() + "absent/");
    m_file.SetFileName("test");
    EXPECT_FALSE(m_file.OpenRead());
    EXPECT_FALSE(m_file.OpenWrite());
    std::string value = "kept";
    EXPECT_FALSE(m_file.ReadString("s", "k", value));
    EXPECT_EQ(value, "kept");
}

// A file larger than the reader keeps in memory is read from the disk for each key, with the same answers.
TEST_F(IniFileTest, ALargeFileGivesTheSameValuesAsASmallOne) {
    // Mixes both line endings and leaves the last line without one, so finding last shows that the
    // end of the file ends a line too.
    const std::string body = "[chess]\r\ntitlecolor=1,2,3\r\ntitle=Table\ncount=7\r\nlast=end";
    // The second file starts with one line of kInMemoryBytes + 10 semicolons, which puts the
    // section itself past the limit. The filler does not contain chess, so it cannot pass for the
    // section line.
    for (const std::string& file :
         {body, std::string(std::size_t(CIniFile::kInMemoryBytes) + 10, ';') + "\n" + body}) {
        CIniFile& ini = Open(file);
        std::string title, last;
        std::int32_t count = 0;
        EXPECT_TRUE(ini.ReadString("chess", "title", title));
        EXPECT_EQ(title, "1,2,3");
        EXPECT_TRUE(ini.ReadInt("chess", "count", count));
        EXPECT_EQ(count, 7);
        EXPECT_TRUE(ini.ReadString("chess", "last", last));
        EXPECT_EQ(last, "end");
        EXPECT_FALSE(ini.ReadString("chess", "none", last));
        ini.Close();
    }
}

} // namespace
} // namespace tavlero
