/*
 * Checks how ReadActionCatalogue turns a lobby folder's catalogue text into types, items and
 * sizes. The tests that need a file write it through LobbyFolder, read the whole catalogue once
 * and then compare fields, so defaults, length limits and caps are all seen from the result. An
 * item without a usable show size of its own takes the PUBLIC one, which is why PUBLIC values turn
 * up among the item checks.
 */
#include "actions/action_catalogue.h"
#include "actions/player_command.h"
#include "tests/actions/action_fixture.h"

#include <gtest/gtest.h>

namespace tavlero {
namespace {

using test::ActionLog;
using test::LobbyFolder;

// A lone number lands in the height: "250" gives 0 by 250. A part that is no number counts as 0,
// so "7,x" gives 7 by 0, and spaces around a number do no harm.
TEST(ActionCatalogue, NumberPairsReadTheClassicWay) {
    struct Case {
        const char* text;
        QSize size;
    } cases[] = {{"60,40", {60, 40}}, {"250", {0, 250}}, {"", {0, 0}}, {"7,x", {7, 0}}, {" 12 , 5", {12, 5}}};
    for (const Case& c : cases) {
        EXPECT_EQ(ReadNumberPair(c.text), c.size) << c.text;
    }
}

// No catalogue is written here, so the reader has to fall back on its built-in sizes instead of
// failing. The preview size has no such fallback and stays empty.
TEST(ActionCatalogue, AMissingFileGivesTheDefaultsAndNoTypes) {
    LobbyFolder lobby;
    const ActionCatalogue c = ReadActionCatalogue(lobby.path());
    EXPECT_TRUE(c.types.empty());
    EXPECT_TRUE(c.items.empty());
    EXPECT_EQ(c.boardSize, QSize(400, 300));
    EXPECT_EQ(c.showSize, QSize(250, 250));
    EXPECT_TRUE(c.previewPicSize.isEmpty());
}

TEST(ActionCatalogue, ItemsKeepTheirKeysWithTheLimitsOfTheirBuffers) {
    LobbyFolder lobby;
    // 35 bytes of default message (two-byte characters count two).
    const QString tip = QStringLiteral("%s送你一束花abcdefghijklmnopqrstuvwxyz");
    lobby.WriteCatalogue(QStringLiteral("[PUBLIC]\r\npreviewpicsize=48,36\r\nshowsize=200,180\r\ntypecount=1\r\n"
                                        "[TYPE0]\r\nname=祝福\r\nitemcount=3\r\n"
                                        "item0ID=7\r\nitem0name=鲜花\r\nitem0swf=flower.gif\r\nitem0preview=f.gif\r\n"
                                        "item0pricetip=10泡点\r\nitem0tipmaxlen=30\r\nitem0defaulttip=") +
                         tip +
                         QStringLiteral("\r\nitem0showsize=60,40\r\nitem0showtype=1\r\nitem0showpos=1\r\n"
                                        "item1ID=8\r\nitem1showsize=6,4\r\nitem1defaulttip=never read\r\n"
                                        "item2ID=9\r\nitem2tipmaxlen=123456\r\nitem2windowless=0\r\n"));
    // These bytes are no real picture: the reader must hand over the file's content as it is,
    // without decoding it.
    lobby.Write("QXMagicAction/f.gif", "preview bytes");
    const ActionCatalogue c = ReadActionCatalogue(lobby.path());
    ASSERT_EQ(c.types.size(), 1u);
    EXPECT_EQ(FromGbk(c.types[0].name), QStringLiteral("祝福"));
    ASSERT_EQ(c.items.size(), 3u);
    EXPECT_EQ(c.previewPicSize, QSize(48, 36));

    const ActionItem& flower = c.items[0];
    EXPECT_EQ(flower.id, 7);
    EXPECT_EQ(FromGbk(flower.name), QStringLiteral("鲜花"));
    EXPECT_EQ(flower.animationPath, lobby.path() + "/QXMagicAction/flower.gif");
    EXPECT_EQ(flower.preview, QByteArray("preview bytes"));
    EXPECT_EQ(flower.tipMaxLen, 30);
    // A buffer of 30 bytes holds 29 of them with the zero byte.
    EXPECT_EQ(flower.defaultTip, std::string(CutGbk(ToGbk(tip), 29)));
    // The 29 bytes are 2 for "%s", 10 for the five Chinese characters and 17 letters, a to q, so
    // this cut splits no two-byte character.
    EXPECT_EQ(flower.defaultTip.size(), 29u);
    EXPECT_EQ(flower.showSize, QSize(60, 40));
    EXPECT_EQ(flower.showType, 1);
    EXPECT_EQ(flower.showPos, 1);
    // Item 0 has no windowless key, so this is the value a missing key gives.
    EXPECT_EQ(flower.windowless, 1);

    const ActionItem& plain = c.items[1];
    EXPECT_EQ(plain.showSize, QSize(200, 180)); // "6,4" is too short to be a size
    EXPECT_EQ(plain.tipMaxLen, 0);
    EXPECT_TRUE(plain.defaultTip.empty()); // no message allowed: the default is not read
    EXPECT_TRUE(plain.preview.isEmpty());

    EXPECT_EQ(c.items[2].tipMaxLen, 1234); // four digits at most
    EXPECT_EQ(c.items[2].windowless, 0);
    // Addresses are compared: Find points into the catalogue's own items, so its result must not
    // outlive c. Id 9 exists only under type 0, hence the null for type 1.
    EXPECT_EQ(c.Find(0, 9), &c.items[2]);
    EXPECT_EQ(c.Find(1, 9), nullptr);
}

TEST(ActionCatalogue, ATypeCountOfZeroGivesNothingAndAHugeOneIsCut) {
    LobbyFolder lobby;
    lobby.WriteCatalogue("[PUBLIC]\ntypecount=0\n[TYPE0]\nname=x\nitemcount=2\n");
    // The count decides, even though a TYPE0 section is there.
    EXPECT_TRUE(ReadActionCatalogue(lobby.path()).types.empty());
    lobby.WriteCatalogue("[PUBLIC]\ntypecount=9999999\n[TYPE0]\nitemcount=2000000000\n");
    const ActionCatalogue c = ReadActionCatalogue(lobby.path());
    EXPECT_LE(c.types.size(), 64u);
    EXPECT_LE(c.items.size(), 1024u);
}

TEST(ActionCatalogue, SizesBeyondWhatAPictureMayTakeAreCutAndSaidOnce) {
    LobbyFolder lobby;
    // The PUBLIC pairs are read as nine characters at most, an item's show size as eleven.
    lobby.WriteCatalogue("[PUBLIC]\nboardsize=9999,9999\nshowsize=9999,9999\ntypecount=1\n"
                         "[TYPE0]\nitemcount=3\nitem0showsize=30000,30000\nitem1showsize=-50,120\n");
    // Set up before the read, so that the log is in place when the sizes are cut.
    ActionLog log;
    const ActionCatalogue c = ReadActionCatalogue(lobby.path());
    const QSize largest(kLargestShowSide, kLargestShowSide);
    EXPECT_EQ(c.boardSize, largest);
    EXPECT_EQ(c.showSize, largest);
    ASSERT_EQ(c.items.size(), 3u);
    EXPECT_EQ(c.items[0].showSize, largest);
    // Each side is limited separately: -50 is raised to 0 while 120 stays as written.
    EXPECT_EQ(c.items[1].showSize, QSize(0, 120));
    EXPECT_EQ(c.items[2].showSize, largest); // the PUBLIC size, already cut
    // The board size, the PUBLIC show size and item 0 all exceed the limit, yet one read may log
    // only one line.
    EXPECT_EQ(log.s_lines.size(), 1) << log.s_lines.join('\n').toStdString();
}

} // namespace
} // namespace tavlero
