/*
 * Checks the avatar windows from the lobby's files up to the mouse: the rule for file names, the
 * advertisement feed, the manager that gives seated people a window, and the view in which
 * advertisements take turns. The AvatarShow fixture fills a lobby folder, seats two persons beside
 * a watcher and starts the manager, which reads all of this at its start. Avatar lists then go
 * through the decoder to the manager as encoded bytes, while buttons are pressed by simulated
 * clicks. Time passes when a test advances its clock, so the long pauses cost nothing, and pages
 * to be opened are collected in a list.
 */
#include "actions/action_listener.h"
#include "actions/advert_feed.h"
#include "actions/advert_view.h"
#include "actions/avact_board.h"
#include "actions/avact_manager.h"
#include "actions/avact_skin.h"
#include "actions/folder_names.h"
#include "players/person_directory.h"
#include "tests/actions/action_fixture.h"
#include "tests/support/qt_app.h"
#include "tests/support/received.h"
#include "tests/support/test_table.h"

#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

namespace tavlero {
namespace {

using test::LobbyFolder;
using test::Person;

TEST(FolderNames, OnlyAFileDirectlyInsideTheFolder) {
    EXPECT_EQ(FileInFolder("/lobby/QXShow", "knight.gif"), QString("/lobby/QXShow/knight.gif"));
    // The rule is stricter than staying inside the folder: a backslash is refused on each
    // platform, control characters too, and so is "..gif", which would be a plain file name.
    for (const char* bad : {"../x", "/etc/passwd", "a/b", "a\\b", "..", ".", "", "x\ny", "x\ty", "..gif"}) {
        EXPECT_FALSE(FileInFolder("/lobby/QXShow", QString::fromUtf8(bad))) << bad;
    }
}

TEST(AdvertFeed, ItemsWithTheirDefaultsAndWhatABreakLeaves) {
    const auto items = ParseAdvertFeed(
        "<?xml version=\"1.0\"?><AVATARADV>"
        "<ITEMINFO type=\"2\" showlen=\"3\" intervel=\"9\" url=\"http://a/1\">a.gif</ITEMINFO>"
        "<ITEMINFO> b.gif </ITEMINFO>"
        "<ITEMINFO type=\"x\">c.gif</ITEMINFO>"
        "<ITEMINFO>d.gif</ITEM"); // broken here
    // The fourth item's end tag is broken, so that item is lost while the three before it stay.
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0], (AdvertItem{"a.gif", 2, 3, 9, "http://a/1"}));
    // Without attributes an item has type 1, is shown for 5 seconds and waits 20; the blanks
    // around its name are dropped.
    EXPECT_EQ(items[1], (AdvertItem{"b.gif", 1, 5, 20, ""}));
    // A type that is there but is no number gives 0, not the 1 of a missing one.
    EXPECT_EQ(items[2].type, 0);
    // Items outside the feed's element are not the feed's.
    EXPECT_TRUE(ParseAdvertFeed("<OTHER><ITEMINFO>a.gif</ITEMINFO></OTHER>").empty());
}

TEST(AdvertFeed, ADocumentTypeIsRefusedAndOnlyTheFirstMebibyteIsRead) {
    // The item itself is well formed, but the document type makes the whole feed count as empty.
    EXPECT_TRUE(ParseAdvertFeed("<?xml version=\"1.0\"?><!DOCTYPE AVATARADV [<!ENTITY x \"y.gif\">]>"
                                "<AVATARADV><ITEMINFO>&x;</ITEMINFO></AVATARADV>")
                    .empty());
    LobbyFolder lobby;
    // The head ends in an open comment, which is then filled with kLargestFeed characters. The
    // limit thus falls inside the comment: a.gif lies before it, b.gif behind it and is not read.
    const std::string head = "<AVATARADV><ITEMINFO>a.gif</ITEMINFO><!--";
    lobby.Write("config/advrss.xml",
                head + std::string(kLargestFeed, 'x') + "--><ITEMINFO>b.gif</ITEMINFO></AVATARADV>");
    const auto items = ReadAdvertFeed(lobby.path() + "/config/advrss.xml");
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].fileName, "a.gif");
}

class Listener final : public CActionListion {
public:
    // Person 1001 has places of their own and all others share one, so a window put at the wrong
    // person's place is noticed.
    QRect AvactLargeRect(std::uint32_t id) const override {
        return id == 1001 ? QRect(10, 200, 160, 220) : QRect(10, 10, 160, 220);
    }
    QRect ShowRect(std::uint32_t id) const override {
        return id == 1001 ? QRect(20, 240, 110, 110) : QRect(20, 20, 110, 110);
    }
    void OpenActionBoard(std::uint32_t id, QPoint) override { boards.push_back(id); }
    void SendAction(const MagicActionRecord&) override {}
    std::vector<std::uint32_t> boards;
};

class AvatarShow : public ::testing::Test {
protected:
    AvatarShow() {
        test::EnsureQtApp();
        skin.Load(TAVLERO_TEST_PROGRAM_DIR);
        QDir(lobby.path()).mkpath("QXShow");
        QDir(lobby.path()).mkpath("QXADV");
        for (const char* name : {"default_female.gif", "default_male.gif", "knight.gif"}) {
            QFile::copy(QStringLiteral(TAVLERO_TEST_LOBBY_DIR "/QXShow/") + name,
                        lobby.path() + "/QXShow/" + name);
        }
        QFile::copy(TAVLERO_TEST_LOBBY_DIR "/QXADV/adv1.gif", lobby.path() + "/QXADV/adv1.gif");
        lobby.Write(
            "config/avatarconfig.ini",
            "[PUBLIC]\ndefaultavatarfemale=default_female.gif\ndefaultavatarmale=default_male.gif\n"
            "buyurl=http://127.0.0.1/shop\naccounturl=http://127.0.0.1/pay\nAvactOrigionSize=160,220\n"
            "AvactCoreRect=10,10,110,150\n");
        // The second item tries to leave the advertisement folder. It stays in the feed and is
        // passed over when its turn comes.
        lobby.Write("config/advrss.xml",
                    "<AVATARADV><ITEMINFO type=\"2\" showlen=\"5\" intervel=\"20\" "
                    "url=\"http://127.0.0.1/adv/1\">adv1.gif</ITEMINFO>"
                    "<ITEMINFO type=\"2\" intervel=\"0\">../adv1.gif</ITEMINFO></AVATARADV>");
        me = Person(1001, QStringLiteral("白方小艾"), 0);
        me.sex = 0;
        other = Person(1002, QStringLiteral("黑方小波"), 1);
        other.sex = 1;
        watcher = Person(1003, QStringLiteral("看客"), 0);
        // The watcher has the same seat number as 1001, so it is watchno, -1 for the seated, that
        // tells them apart.
        watcher.watchno = 2;
        // The directory gets the addresses of fixture members, which are declared before it and so
        // outlive it.
        people.setMySelf(&me);
        people.AddToolPerson(&other);
        people.AddToolPerson(&watcher);
        view.resize(400, 500);
        view.show();
        // Comes last: the files and the people have to be there when the manager starts.
        avatars.Start(lobby.path());
    }
    // The entries are joined without a count or header in front, so the length of the body alone
    // tells how many there are.
    std::vector<std::uint8_t> List(const std::vector<AvatarEntry>& entries) {
        std::vector<std::uint8_t> body;
        for (const AvatarEntry& e : entries) {
            const auto bytes = e.Encode();
            body.insert(body.end(), bytes.begin(), bytes.end());
        }
        return body;
    }
    // As the route table hands a 3110 on: what it decoded, when it decoded anything.
    void Show(const std::vector<std::uint8_t>& body) {
        if (const auto entries = test::Decoded<MSG_AVATAR_LIST>(body)) {
            avatars.OnAvatarList(*entries);
        }
    }
    // Kind 2 is a picture that can be shown; kind 1 is a movie.
    static AvatarEntry Entry(std::uint32_t id, const char* file, std::int16_t kind = 2) {
        AvatarEntry e;
        e.personId = id;
        e.fileName = file;
        e.kind = kind;
        return e;
    }
    // For people with a window only, as the pointer is not checked.
    QString Shown(std::uint32_t id) { return avatars.Window(id)->PicturePath(); }

    test::TestTable env;
    LobbyFolder lobby;
    CAvactSkin skin;
    PERSON me, other, watcher;
    PersonDirectory people{env.prompter(), QStringLiteral("国际跳棋")};
    Listener listener;
    std::vector<QUrl> pages;
    QWidget view;
    // Declared last, since it uses the members above. The function that would open a page just
    // notes the address.
    CAvactManager avatars{AvactManagerPorts{people, skin, listener, env.prompter(), env.clock(),
                                            [this](const QUrl& url) { pages.push_back(url); }, view}};
};

TEST_F(AvatarShow, EverySeatedPersonGetsAWindowWithTheDefaultForTheirSex) {
    EXPECT_EQ(avatars.WindowCount(), 2u);
    EXPECT_EQ(avatars.Window(1003), nullptr);
    EXPECT_EQ(Shown(1001), lobby.path() + "/QXShow/default_female.gif");
    EXPECT_EQ(Shown(1002), lobby.path() + "/QXShow/default_male.gif");
    EXPECT_EQ(avatars.Window(1001)->geometry(), QRect(20, 240, 110, 110));
    EXPECT_EQ(avatars.Settings().origionSize, QSize(160, 220));
    EXPECT_EQ(avatars.Feed().size(), 2u);
    EXPECT_TRUE(QDir(lobby.path() + "/QXShow").exists());
}

TEST_F(AvatarShow, TheServersListSetsAvatarsOnlyFromTheAvatarFolder) {
    Show(List({Entry(1002, "knight.gif"), Entry(1001, "missing.gif"), Entry(4242, "knight.gif")}));
    EXPECT_EQ(Shown(1002), lobby.path() + "/QXShow/knight.gif");
    EXPECT_EQ(Shown(1001), lobby.path() + "/QXShow/default_female.gif");
    EXPECT_EQ(avatars.Records().at(1001).kind, 0); // missing: shown as the default
    // Nobody at this table has id 4242, and the entry leaves no record behind.
    EXPECT_EQ(avatars.Records().count(4242), 0u);

    for (const char* bad : {"../x", "/etc/passwd", "a/b"}) {
        Show(List({Entry(1002, bad)}));
        EXPECT_TRUE(avatars.Records().at(1002).path.isEmpty()) << bad;
        // 1002 was showing the knight before, so a refused name puts the default back and does not
        // keep the old picture.
        EXPECT_EQ(Shown(1002), lobby.path() + "/QXShow/default_male.gif") << bad;
    }
    // A movie avatar cannot be played here: the default shows.
    Show(List({Entry(1002, "knight.gif", 1)}));
    // The same file was shown as kind 2, so the kind alone decides here.
    EXPECT_EQ(Shown(1002), lobby.path() + "/QXShow/default_male.gif");
}

TEST_F(AvatarShow, MoreThanSixtyFourEntriesChangeNothing) {
    Show(List({Entry(1002, "knight.gif")}));
    // One more than the limit. Applying even a single entry would replace the knight, so the check
    // below shows that the list is dropped as a whole.
    std::vector<AvatarEntry> many(65, Entry(1002, "default_female.gif"));
    Show(List(many));
    EXPECT_EQ(env.prompter().texts(), QStringList{QStringLiteral("形象秀数据发送错误！")});
    EXPECT_EQ(Shown(1002), lobby.path() + "/QXShow/knight.gif");
    // Three bytes more than one entry is no whole number of entries, and the avatars stay as they
    // were.
    std::vector<std::uint8_t> ragged(AvatarEntry::kSize + 3);
    Show(ragged);
    EXPECT_EQ(Shown(1002), lobby.path() + "/QXShow/knight.gif");
}

TEST_F(AvatarShow, TheFiveButtons) {
    CAvactBoard& w = *avatars.Window(1002);
    QApplication::processEvents();
    const QStringList small{QStringLiteral("大窗口显示"), QStringLiteral("购买形象秀"),
                            QStringLiteral("刷新形象秀"), QStringLiteral("魔法动作"), QStringLiteral("充值")};
    for (int b = 0; b < CAvactBoard::kButtonCount; ++b) {
        EXPECT_EQ(w.ToolTipText(b), small[b]);
    }
    // 110 pixels: five buttons of 18 and six gaps of 3.
    EXPECT_EQ(w.ButtonRect(0), QRect(3, 110 - 18, 18, 18));
    // Each button starts a width and a gap, 18 + 3, after the one before it: the fifth at 87,
    // ending at 105 and leaving a gap and the 2 pixels that the division 20 / 6 drops.
    EXPECT_EQ(w.ButtonRect(4).left(), 3 + 4 * 21);
    QDir().mkpath(TAVLERO_ACTION_SHOTS);
    w.grab().save(TAVLERO_ACTION_SHOTS "/avatar_small.png");

    QTest::mouseClick(&w, Qt::LeftButton, Qt::NoModifier, w.ButtonRect(0).center());
    EXPECT_TRUE(w.Large());
    EXPECT_EQ(w.geometry(), QRect(10, 10, 160, 220));
    EXPECT_EQ(w.ToolTipText(0), QStringLiteral("小窗口显示"));
    w.grab().save(TAVLERO_ACTION_SHOTS "/avatar_large.png");
    QTest::mouseClick(&w, Qt::LeftButton, Qt::NoModifier, w.ButtonRect(3).center());
    EXPECT_EQ(listener.boards, std::vector<std::uint32_t>{1002});
    QTest::mouseClick(&w, Qt::LeftButton, Qt::NoModifier, w.ButtonRect(2).center()); // nothing
    QTest::mouseClick(&w, Qt::LeftButton, Qt::NoModifier, w.ButtonRect(1).center());
    // This click is on the picture, off the buttons, and opens the shop as well; that is why its
    // address appears twice below.
    QTest::mouseClick(&w, Qt::LeftButton, Qt::NoModifier, QPoint(40, 40));
    QTest::mouseClick(&w, Qt::LeftButton, Qt::NoModifier, w.ButtonRect(4).center());
    EXPECT_EQ(pages, (std::vector<QUrl>{QUrl("http://127.0.0.1/shop"), QUrl("http://127.0.0.1/shop"),
                                        QUrl("http://127.0.0.1/pay")}));
    QTest::mouseClick(&w, Qt::LeftButton, Qt::NoModifier, w.ButtonRect(0).center());
    EXPECT_FALSE(w.Large());
    // An action over the window makes it large.
    EXPECT_EQ(avatars.EnlargeFor(1002), w.effectiveWinId());
    EXPECT_TRUE(w.Large());
    EXPECT_FALSE(avatars.EnlargeFor(1003));
    // The action player's end says so to the window, as a copy-data message whatever it carries would.
    avatars.PlayerEnded(1003); // nobody's window
    avatars.PlayerEnded(1002);
    EXPECT_TRUE(w.Large()); // a message, handled in its turn
    platform::drainMessages();
    EXPECT_FALSE(w.Large());
    EXPECT_EQ(w.geometry(), QRect(20, 20, 110, 110));
    // Made large again, so that the bare message has something to undo.
    avatars.EnlargeFor(1002);
    platform::postMessage(&w, CAvactBoard::WM_COPYDATA, 0, 12345);
    platform::drainMessages();
    EXPECT_FALSE(w.Large());
}

TEST_F(AvatarShow, TheAdvertisementsTakeTurnsOnTheirTimers) {
    CAdvertView& ad = *avatars.Window(1001)->AdvertView();
    EXPECT_EQ(ad.geometry(), QRect(0, 0, 110, 90));
    EXPECT_FALSE(ad.Showing());
    // The first item also waits out its 20 seconds; one millisecond before that it is still
    // hidden.
    env.clock().advance(19'999);
    EXPECT_FALSE(ad.Showing());
    env.clock().advance(1);
    EXPECT_TRUE(ad.Showing());
    EXPECT_EQ(ad.Current(), 0);
    QDir().mkpath(TAVLERO_ACTION_SHOTS);
    avatars.Window(1001)->grab().save(TAVLERO_ACTION_SHOTS "/avatar_advert.png");
    env.clock().advance(5'000); // shown for showlen, then the next item after its pause (0: 60 s)
    EXPECT_FALSE(ad.Showing());
    EXPECT_EQ(ad.Current(), 1);
    env.clock().advance(60'000); // "../adv1.gif" is never opened: hidden, and on after 100 ms
    EXPECT_FALSE(ad.Showing());
    env.clock().advance(100);
    EXPECT_EQ(ad.Current(), 0);
    // Back at the first item, its own pause of 20 seconds runs again before it is shown.
    env.clock().advance(20'000);
    ASSERT_TRUE(ad.Showing());
    QTest::mouseClick(&ad, Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
    EXPECT_FALSE(ad.Showing());
    EXPECT_EQ(pages, std::vector<QUrl>{QUrl("http://127.0.0.1/adv/1")});
    // A click hides the advertisement but does not cut its turn short, so the sum begins with the
    // full 5 seconds. Then come 60 for the second item, 100 ms to pass over it and 20 for the
    // first, which has just appeared.
    env.clock().advance(5'000 + 60'000 + 100 + 20'000);
    ASSERT_TRUE(ad.Showing());
    QTest::mouseClick(&ad, Qt::RightButton, Qt::NoModifier, QPoint(20, 20));
    EXPECT_FALSE(ad.Showing());
    // The right button hides the advertisement without opening its page.
    EXPECT_EQ(pages.size(), 1u);
}

} // namespace
} // namespace tavlero

namespace tavlero {
namespace {

TEST(AdvertView, ShowlenAndIntervelAreADayAtMostAndSaySoOnce) {
    test::EnsureQtApp();
    test::TestTable env;
    LobbyFolder lobby;
    QDir(lobby.path()).mkpath("QXADV");
    QFile::copy(TAVLERO_TEST_LOBBY_DIR "/QXADV/adv1.gif", lobby.path() + "/QXADV/adv1.gif");
    AdvertItem item;
    item.fileName = QStringLiteral("adv1.gif");
    item.type = 2;
    item.showlen = 2'147'483'647; // a thousand times either is past what a timer holds
    item.intervel = 2'147'483'647;
    QWidget parent;
    parent.resize(110, 110);
    parent.show();
    // Has to be in place before the view is made, or a line written about the limits there would
    // be missed.
    test::ActionLog log;
    CAdvertView ad(&parent, {item}, lobby.path() + "/QXADV", env.clock(), {});
    ad.Start();
    constexpr int kDay = CAdvertView::kLongestSeconds * 1000;
    // kShowTimer runs until the item appears and kPauseTimer until it is hidden. A day is
    // 86,400,000 ms, which an int holds.
    EXPECT_EQ(env.clock().interval(ad, CAdvertView::kShowTimer), kDay);
    env.clock().advance(kDay);
    EXPECT_TRUE(ad.Showing());
    EXPECT_EQ(env.clock().interval(ad, CAdvertView::kPauseTimer), kDay);
    env.clock().advance(kDay - 1);
    EXPECT_TRUE(ad.Showing());
    env.clock().advance(1);
    EXPECT_FALSE(ad.Showing());
    // With a single item the turn comes back to the same one, and its wait is limited again.
    EXPECT_EQ(env.clock().interval(ad, CAdvertView::kShowTimer), kDay);
    // Both lengths were limited, and the wait was started twice, yet there is just one line.
    EXPECT_EQ(log.s_lines.size(), 1) << log.s_lines.join('\n').toStdString();
}

} // namespace
} // namespace tavlero
