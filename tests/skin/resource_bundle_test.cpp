// The head-picture library as a resource bundle: the sample the build makes opens and holds distinct
// pictures; the reader takes what rcc writes, compressed or not; damaged bundles are refused without a
// read outside the bytes, and a compressed entry cannot make it reserve more than its limit.
#include "skin/bundle_head_pictures.h"
#include "skin/resource_bundle.h"
#include "tests/support/qt_app.h"
#include "tests/support/test_table.h"

#include <QFile>
#include <QImage>
#include <QPixmap>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <set>

namespace tavlero {
namespace {

const QString kSample = QStringLiteral(TAVLERO_PROGRAM_DIR "/room/headpica.rcc");
const QString kCompressed = QStringLiteral(TAVLERO_COMPRESSED_BUNDLE);
const QString kZstd = QStringLiteral(TAVLERO_ZSTD_BUNDLE);

QByteArray Read(const QString& path) {
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return file.readAll();
}

std::uint32_t Be32(const QByteArray& b, int at) {
    return (std::uint32_t(std::uint8_t(b[at])) << 24) | (std::uint32_t(std::uint8_t(b[at + 1])) << 16) |
           (std::uint32_t(std::uint8_t(b[at + 2])) << 8) | std::uint32_t(std::uint8_t(b[at + 3]));
}

void SetBe32(QByteArray& b, int at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) {
        b[at + i] = char((v >> (24 - 8 * i)) & 0xFF);
    }
}

class ResourceBundleTest : public ::testing::Test {
protected:
    void SetUp() override { test::EnsureQtApp(); }
};

TEST_F(ResourceBundleTest, TheSampleLibraryHoldsItsCountOfDistinctPictures) {
    const auto library = OpenHeadPictureBundle(kSample.toStdString());
    ASSERT_NE(library, nullptr);
    const auto count = library->String(1, 4);
    ASSERT_TRUE(count.has_value());
    const int n = count->toInt();
    EXPECT_GE(n, 24);
    std::set<std::vector<QRgb>> seen;
    for (int i = 0; i < n; ++i) {
        const QIcon icon = library->Icon(QStringLiteral("IDI_%1").arg(i));
        ASSERT_FALSE(icon.isNull()) << i;
        const QImage small = icon.pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32);
        ASSERT_EQ(small.size(), QSize(16, 16));
        // Opaque in the middle, clear in the corner: a round picture that shows at the list's size.
        EXPECT_EQ(qAlpha(small.pixel(8, 8)), 255) << i;
        EXPECT_EQ(qAlpha(small.pixel(0, 0)), 0) << i;
        std::vector<QRgb> pixels;
        for (int y = 0; y < 16; ++y) {
            for (int x = 0; x < 16; ++x) {
                pixels.push_back(small.pixel(x, y));
            }
        }
        EXPECT_TRUE(seen.insert(pixels).second) << "picture " << i << " repeats an earlier one";
    }
    EXPECT_TRUE(library->Icon(QStringLiteral("IDI_%1").arg(n)).isNull());
    EXPECT_FALSE(library->String(2, 4).has_value());
}

const QByteArray kLongText = QByteArray("head pictures ").repeated(4096);

TEST_F(ResourceBundleTest, CompressedEntriesAndPlainOnesAreRead) {
    const auto plain = ResourceBundle::FromFile(kSample);
    const auto packed = ResourceBundle::FromFile(kCompressed);
    ASSERT_TRUE(plain && packed);
    EXPECT_EQ(packed->FileCount(), 4u);
    EXPECT_LT(QFile(kCompressed).size(), kLongText.size()); // the text was stored compressed
    EXPECT_EQ(packed->File(QStringLiteral("/strings/9")), kLongText);
    EXPECT_EQ(packed->File(QStringLiteral("/strings/1")), QByteArray("5"));
    for (const char* path : {"/icons/IDI_0.png", "icons/IDI_1.png"}) {
        const auto a = plain->File(QString::fromLatin1(path));
        const auto b = packed->File(QString::fromLatin1(path));
        ASSERT_TRUE(a && b) << path;
        EXPECT_EQ(*a, *b) << path;
    }
    EXPECT_FALSE(plain->File(QStringLiteral("/icons")).has_value()); // a folder is not a file
    EXPECT_FALSE(plain->File(QStringLiteral("/icons/IDI_0.png/x")).has_value());
    EXPECT_FALSE(plain->File(QStringLiteral("/nothing")).has_value());
}

// rcc's default compression: the same files as with zlib, and an entry that expands beyond the limit
// is refused.
TEST_F(ResourceBundleTest, BundlesThatRccCompressesWithZstdAreRead) {
    const QByteArray bytes = Read(kZstd);
    ASSERT_GE(bytes.size(), 24);
    EXPECT_EQ(Be32(bytes, 20), 4u) << "rcc announces zstd";
    const auto zstd = ResourceBundle::FromBytes(bytes);
    const auto zlib = ResourceBundle::FromFile(kCompressed);
    ASSERT_TRUE(zstd && zlib);
    EXPECT_LT(bytes.size(), kLongText.size());
    for (const char* path : {"/strings/1", "/strings/9", "/icons/IDI_0.png", "/icons/IDI_1.png"}) {
        const auto a = zlib->File(QString::fromLatin1(path));
        const auto b = zstd->File(QString::fromLatin1(path));
        ASSERT_TRUE(a && b) << path;
        EXPECT_EQ(*a, *b) << path;
    }
    EXPECT_FALSE(zstd->File(QStringLiteral("/strings/big")).has_value());
}

TEST_F(ResourceBundleTest, DamagedBundlesAreRefusedWithTheirReason) {
    const QByteArray good = Read(kSample);
    const int tree = int(Be32(good, 8));
    const int data = int(Be32(good, 12));
    using R = ResourceBundle::Refusal;
    struct Case {
        const char* what;
        std::function<void(QByteArray&)> damage;
        R reason;
    };
    const Case cases[] = {
        {"empty", [](QByteArray& b) { b.clear(); }, R::kNotABundle},
        {"another magic", [](QByteArray& b) { b[0] = 'x'; }, R::kNotABundle},
        {"version 4", [](QByteArray& b) { SetBe32(b, 4, 4); }, R::kUnknownFormat},
        {"an unknown compression announced", [](QByteArray& b) { SetBe32(b, 20, 8); }, R::kUnknownFormat},
        {"tree beyond the end", [](QByteArray& b) { SetBe32(b, 8, std::uint32_t(b.size())); }, R::kDamaged},
        {"root's children point at the root", [&](QByteArray& b) { SetBe32(b, tree + 10, 0); }, R::kDamaged},
        {"root claims countless children", [&](QByteArray& b) { SetBe32(b, tree + 6, 0x7FFFFFFF); },
         R::kDamaged},
        {"an entry longer than the file", [&](QByteArray& b) { SetBe32(b, data, 0xFFFFFFF0u); }, R::kDamaged},
        {"cut inside the tree", [](QByteArray& b) { b.chop(30); }, R::kDamaged},
    };
    for (const Case& c : cases) {
        QByteArray bytes = good;
        c.damage(bytes);
        R why{};
        EXPECT_FALSE(ResourceBundle::FromBytes(bytes, &why).has_value()) << c.what;
        EXPECT_EQ(why, c.reason) << c.what;
    }
    R why{};
    EXPECT_FALSE(ResourceBundle::FromFile(QStringLiteral("/nonexistent/headpica.rcc"), &why));
    EXPECT_EQ(why, R::kCannotRead);
    EXPECT_EQ(OpenHeadPictureBundle("/nonexistent/headpica.rcc"), nullptr);
}

// Every cut and every single changed byte gives a bundle whose files can all be read, or a refusal;
// never a read outside the bytes (the fuzz target runs the same under the address sanitizer).
TEST_F(ResourceBundleTest, EveryCutAndEveryChangedByteIsSafe) {
    const QByteArray good = Read(kCompressed);
    const auto readAll = [](const ResourceBundle& bundle) {
        for (const char* path : {"/strings/1", "/strings/9", "/icons/IDI_0.png", "/icons/IDI_1.png"}) {
            (void)bundle.File(QString::fromLatin1(path));
        }
    };
    for (int cut = 0; cut < good.size(); ++cut) {
        if (const auto bundle = ResourceBundle::FromBytes(good.left(cut))) {
            readAll(*bundle);
        }
    }
    const int tree = int(Be32(good, 8));
    for (int at = tree; at < good.size(); ++at) {
        QByteArray bytes = good;
        bytes[at] = char(bytes[at] ^ 0xA5);
        if (const auto bundle = ResourceBundle::FromBytes(bytes)) {
            readAll(*bundle);
        }
    }
}

TEST_F(ResourceBundleTest, ACompressedEntryCannotClaimMoreThanTheLimit) {
    QByteArray bytes = Read(kCompressed);
    // The compressed text: its stored length, then the size it expands to, which it now overstates.
    QByteArray claim(4, 0);
    SetBe32(claim, 0, std::uint32_t(kLongText.size()));
    const int at = int(bytes.indexOf(claim, int(Be32(bytes, 12))));
    ASSERT_GT(at, 0);
    SetBe32(bytes, at, ResourceBundle::kMaxEntryBytes + 1);
    const auto bundle = ResourceBundle::FromBytes(bytes);
    ASSERT_TRUE(bundle);
    EXPECT_FALSE(bundle->File(QStringLiteral("/strings/9")).has_value());
    EXPECT_TRUE(bundle->File(QStringLiteral("/icons/IDI_1.png")).has_value());
    // A claim within the limit that the stream does not keep is refused too.
    SetBe32(bytes, at, 16);
    EXPECT_FALSE(ResourceBundle::FromBytes(bytes)->File(QStringLiteral("/strings/9")).has_value());
}

TEST_F(ResourceBundleTest, APictureThatIsNotOneGivesANullIcon) {
    // A library whose picture bytes are not a PNG, or a PNG too large to be a head picture.
    QByteArray bytes = Read(kSample);
    const auto bundle = ResourceBundle::FromBytes(bytes);
    ASSERT_TRUE(bundle);
    const auto png = bundle->File(QStringLiteral("/icons/IDI_0.png"));
    ASSERT_TRUE(png);
    const int at = int(bytes.indexOf(*png));
    ASSERT_GT(at, 0);
    QByteArray broken = bytes;
    broken[at + 1] = 'X'; // the signature
    BundleHeadPictureLibrary library(*ResourceBundle::FromBytes(broken));
    EXPECT_TRUE(library.Icon(QStringLiteral("IDI_0")).isNull());
    EXPECT_FALSE(library.Icon(QStringLiteral("IDI_1")).isNull());

    QByteArray huge = bytes;
    SetBe32(huge, at + 16, 100000); // the picture's width in its header
    BundleHeadPictureLibrary hugeLibrary(*ResourceBundle::FromBytes(huge));
    EXPECT_TRUE(hugeLibrary.Icon(QStringLiteral("IDI_0")).isNull());
}

// The set the table loads: a library that names more pictures than it holds gives the ones it holds, in
// their places; a damaged one gives none; neither says anything to the user.
TEST_F(ResourceBundleTest, TheTablesSetTakesOnlyThePicturesThatExist) {
    test::TestTable table;
    table.registry().setValue("SoftWare/Vessmark/AppPath", "/lobby");
    const auto load = [&](const QString& path) {
        CHeadPictureSet set([path](const std::string&) { return OpenHeadPictureBundle(path.toStdString()); });
        set.Load(HeadPictureSources{&table.registry(), table.prompter(), QString()});
        return set;
    };
    const CHeadPictureSet fewer = load(kCompressed);
    ASSERT_EQ(fewer.Count(), 5u);
    EXPECT_FALSE(fewer.At(0).isNull());
    EXPECT_FALSE(fewer.At(1).isNull());
    EXPECT_TRUE(fewer.At(2).isNull());
    EXPECT_TRUE(fewer.At(4).isNull());

    QTemporaryDir dir;
    QFile damaged(dir.filePath("headpica.rcc"));
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    damaged.write(Read(kSample).left(1000));
    damaged.close();
    EXPECT_EQ(load(damaged.fileName()).Count(), 0u);
    EXPECT_TRUE(table.prompter().texts().isEmpty());
}

// The set as the table makes it reads the library from the lobby's folder.
TEST_F(ResourceBundleTest, TheTablesSetReadsTheLobbysFolder) {
    test::TestTable table;
    table.registry().setValue("SoftWare/Vessmark/AppPath", QStringLiteral(TAVLERO_PROGRAM_DIR));
    CHeadPictureSet set;
    set.Load(HeadPictureSources{&table.registry(), table.prompter(), QString()});
    EXPECT_EQ(set.Count(), 32u);
    EXPECT_FALSE(set.At(31).isNull());
}

} // namespace
} // namespace tavlero
