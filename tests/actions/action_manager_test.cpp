/*
 * Runs CActionManager against recorders standing in for the table view, the chat and the shell, so
 * that a test can read which players were started, with what argument, and what was written.
 * Records enter through OnMagicAction, as from the server, or directly through PlayAction; both
 * can end in a start that the recording shell keeps until the test ends it. The fixture's persons,
 * catalogue and lobby folder have to be in place before a record is handed in. Placement is
 * checked twice: through PlayingArea with a real view, and on bare rectangles with CentredOn and
 * ShiftedInside.
 */
#include "actions/action_listener.h"
#include "actions/action_manager.h"
#include "actions/action_skin.h"
#include "actions/play_area.h"
#include "platform/shell.h"
#include "players/person_directory.h"
#include "players/player_manager.h"
#include "protocol/action_records.h"
#include "tests/actions/action_fixture.h"
#include "tests/support/qt_app.h"
#include "tests/support/received.h"
#include "tests/support/test_table.h"

#include <QApplication>
#include <QWidget>
#include <gtest/gtest.h>
#include <tuple>

namespace tavlero {
namespace {

using test::LobbyFolder;
using test::Person;
using test::RecordingChat;
using test::RecordingListener;

class Avatars final : public ActionAvatarSide {
public:
    // Person 1002 alone has an avatar window here. Its id 555 is made up, so that it can be
    // recognised in the player's argument; no value for anyone else sends the action to the middle
    // of the table.
    std::optional<std::uint64_t> EnlargeFor(std::uint32_t personId) override {
        enlarged.push_back(personId);
        return personId == 1002 ? std::optional<std::uint64_t>(555) : std::nullopt;
    }
    void PlayerEnded(std::uint32_t personId) override { ended.push_back(personId); }
    std::vector<std::uint32_t> enlarged;
    std::vector<std::uint32_t> ended;
};

// Item 101 brings its own size of 60 x 40; the others fall back to the 100 x 80 of [PUBLIC]. Item
// 102 has showpos 1, which keeps it on the table even when the receiver has an avatar window.
constexpr const char* kCatalogue = "[PUBLIC]\nshowsize=100,80\ntypecount=2\n"
                                   "[TYPE0]\nname=祝福\nitemcount=2\n"
                                   "item0ID=101\nitem0name=鲜花\nitem0swf=flower.gif\nitem0showsize=60,40\n"
                                   "item1ID=102\nitem1name=烟花\nitem1swf=fireworks.gif\nitem1showpos=1\n"
                                   "[TYPE1]\nname=整蛊\nitemcount=2\n"
                                   "item0ID=201\nitem0name=番茄\nitem0swf=tomato.gif\nitem0showtype=1\n"
                                   "item1ID=202\nitem1name=缺图\nitem1swf=missing.gif\n";

class ActionManagerTest : public ::testing::Test {
protected:
    ActionManagerTest() {
        test::EnsureQtApp();
        lobby.WriteCatalogue(QString::fromUtf8(kCatalogue));
        // The catalogue's missing.gif is left out, so that item 202 is known but has no file to
        // play.
        for (const char* name : {"flower.gif", "fireworks.gif", "tomato.gif"}) {
            lobby.Animation(name);
        }
        players.AddFromLobby(Person(1001, QStringLiteral("白方小艾"), 0));
        players.AddFromLobby(Person(1002, QStringLiteral("黑方小波"), 1));
        players.SetMyId(1001);
        // The directory is handed the entries found in players, so these have to be added there
        // first.
        people.AddToolPerson(players.FindById(1002));
        people.setMySelf(players.FindById(1001));
        // The view stands away from the screen's origin, so that a mix-up of table and screen
        // coordinates shows in the results.
        view.setGeometry(100, 100, 400, 300);
        view.show();
        manager.ReadActionConfig(lobby.path());
    }

    // The random number is fixed, so two calls with equal arguments give equal records; a test
    // that wants separate ones has to change it. The text holds a '#', the same character that
    // separates the fields of the player's argument, and is expected there unchanged.
    MagicActionRecord Record(std::int32_t type, std::int32_t id, std::uint32_t from, std::uint32_t to) {
        MagicActionRecord r;
        r.randomNumber = 4711;
        r.typeIndex = type;
        r.actionId = id;
        r.senderId = from;
        r.receiverId = to;
        r.text = ToGbk(QStringLiteral("送你 #1"));
        return r;
    }
    void Receive(const MagicActionRecord& r) { manager.OnMagicAction(r); }
    QRect Screen() const { return QRect(view.mapToGlobal(QPoint(0, 0)), view.size()); }

    test::TestTable env;
    LobbyFolder lobby;
    CPlayerManager players{env.context()};
    PersonDirectory people{env.prompter(), QStringLiteral("国际跳棋")};
    CActionSkin skin;
    RecordingListener listener;
    RecordingChat chat;
    platform::RecordingShell shell;
    QWidget view;
    // Declared last because its ports refer to the members above: they are built before it and
    // destroyed after it. The null is the avatar side, which a test sets with SetAvatarSide when
    // it needs one.
    CActionManager manager{
        ActionManagerPorts{people, players, skin, listener, chat, env.prompter(), shell, view, nullptr}};
};

TEST_F(ActionManagerTest, TheSameActionTwicePlaysTwiceWithOneCopyAndTwoChatLines) {
    lobby.PlayerProgram();
    const MagicActionRecord r = Record(0, 101, 1001, 1002);
    Receive(r);
    Receive(r);
    ASSERT_EQ(shell.starts().size(), 2u);
    EXPECT_EQ(manager.History().size(), 1u);
    EXPECT_EQ(manager.History().front(), r);
    EXPECT_TRUE(env.prompter().prompts().empty());

    const auto& start = shell.starts().front();
    EXPECT_EQ(start.program, lobby.path() + "/ZIZazurOrud");
    // On the 400 x 300 view the 60 x 40 action starts 170 to the right of and 130 below the view's
    // corner.
    const QRect area = CentredOn(Screen(), QSize(60, 40));
    // The player gets one single argument with its fields joined by '#'. The second corner is left
    // + 60 and top + 40, one past the last pixel, so QRect::right() and bottom() would each be one
    // too small.
    EXPECT_EQ(start.arguments,
              QStringList{QStringLiteral("/%1/QXMagicAction/flower.gif#%2#%3#%4#%5#%6#送你 #1#1")
                              .arg(lobby.path())
                              .arg(area.left())
                              .arg(area.top())
                              .arg(area.left() + 60)
                              .arg(area.top() + 40)
                              .arg(view.window()->winId())});

    ASSERT_EQ(chat.lines.size(), 2u);
    const QString notice = QStringLiteral("白方小艾向黑方小波发送了一个魔法动作");
    EXPECT_EQ(chat.lines[0].text, notice + QStringLiteral(" (鲜花) ！"));
    EXPECT_EQ(chat.lines[0].noticeLength, notice.size());
    // The link runs over the 18 characters of the notice and the 6 of " (鲜花) ", so linkEnd is 24
    // and just the closing mark stays outside.
    EXPECT_EQ(chat.lines[0].linkEnd, notice.size() + 2 + 4);
    EXPECT_EQ(chat.lines[0].target, &view);
    EXPECT_EQ(chat.lines[0].replayValue, 1u);
    // Both lines carry the same value since they share the one kept record; values count from 1.
    EXPECT_EQ(chat.lines[1].replayValue, 1u);

    // The line's value plays it again; nothing and unknown values do nothing.
    manager.Replay(chat.lines[0].replayValue);
    manager.Replay(0);
    manager.Replay(2);
    // Two starts from the received records and one from the replay, which keeps no further copy.
    EXPECT_EQ(shell.starts().size(), 3u);
    EXPECT_EQ(manager.History().size(), 1u);
}

TEST_F(ActionManagerTest, TheNoticeNamesSenderAndReceiver) {
    // A receiver is named when known and not the sender. Id 0 and an unknown id both read as
    // everybody, and an unknown sender gives a notice without names.
    struct Case {
        std::uint32_t from, to;
        QString notice;
    } cases[] = {
        {1001, 1001, QStringLiteral("白方小艾发送了一个魔法动作")},
        {1002, 1001, QStringLiteral("黑方小波向白方小艾发送了一个魔法动作")},
        {1001, 0, QStringLiteral("白方小艾向大家发送了一个魔法动作")},
        {1001, 9999, QStringLiteral("白方小艾向大家发送了一个魔法动作")},
        {9999, 1001, QStringLiteral("您收到一个魔法动作！")},
    };
    for (const Case& c : cases) {
        Receive(Record(1, 201, c.from, c.to));
        ASSERT_FALSE(chat.lines.empty());
        EXPECT_EQ(chat.lines.back().text, c.notice + QStringLiteral(" (番茄) ！"));
    }
    // An action the catalogue does not hold is played (and kept) but gets no line.
    const std::size_t lines = chat.lines.size();
    Receive(Record(1, 999, 1001, 0));
    EXPECT_EQ(chat.lines.size(), lines);
    // The five records of the loop count as one: they share random number, type and action and
    // differ just in sender and receiver. Action 999 is the second.
    EXPECT_EQ(manager.History().size(), 2u);
}

TEST_F(ActionManagerTest, MissingFilesAndBadBodies) {
    // No player program: the user is told, and the start is still tried.
    manager.PlayAction(Record(0, 101, 1001, 0));
    EXPECT_EQ(env.prompter().texts(),
              QStringList{QStringLiteral("缺少文件无法显示动作，建议重新安装该游戏！")});
    EXPECT_EQ(shell.starts().size(), 1u);
    // No animation file: nothing at all.
    manager.PlayAction(Record(1, 202, 1001, 0));
    // The player program is still missing too, yet neither a start nor a second prompt follows.
    EXPECT_EQ(shell.starts().size(), 1u);
    EXPECT_EQ(env.prompter().texts().size(), 1);

    // A short body is refused where it is read and reaches no manager.
    const std::array<std::uint8_t, 100> shortBody{};
    EXPECT_FALSE(test::Decoded<MSG_MAGIC_ACTION>(shortBody));
    // PlayAction kept both of its records, also the one whose animation is missing.
    EXPECT_EQ(manager.History().size(), 2u);
}

TEST_F(ActionManagerTest, FailuresAreNotedByTheReasonAtOffsetSixteen) {
    for (std::int32_t reason : {2, 7}) {
        // Four values of four bytes come first, which puts the reason at offset 16. Reason 7 has a
        // notice of its own; 2 gets the general one.
        const auto bytes = MagicActionFailure{1, 2, 3, 4, reason}.Encode();
        manager.OnMagicActionFailed(*test::Decoded<MSG_MAGIC_ACTION_FAILED>(bytes));
    }
    // Four bytes end long before offset 16, so nothing is decoded and no third notice appears.
    const std::array<std::uint8_t, 4> old{0, 0, 0, 7};
    EXPECT_FALSE(test::Decoded<MSG_MAGIC_ACTION_FAILED>(old));
    EXPECT_EQ(chat.notices,
              (QStringList{QStringLiteral("魔法动作发送失败！"), QStringLiteral("本游戏不支持魔法动作！")}));
}

TEST_F(ActionManagerTest, AnActionOverAnAvatarIsShiftedBackInsideTheTable) {
    Avatars avatars;
    manager.SetAvatarSide(&avatars);
    lobby.PlayerProgram();
    // The receiver's large avatar rectangle reaches past the table's right edge.
    listener.large = QRect(380, 100, 80, 80);
    manager.PlayAction(Record(0, 101, 1001, 1002));
    ASSERT_EQ(shell.starts().size(), 1u);
    const ActionItem* flower = manager.Catalogue().Find(0, 101);
    const PlayPlace place = manager.PlayingArea(*flower, Record(0, 101, 1001, 1002));
    EXPECT_EQ(place.window, 555u);
    EXPECT_TRUE(place.overAvatar);
    EXPECT_EQ(place.area.size(), QSize(60, 40));
    // Centred on the avatar, the action would span 390 to 450 in a table 400 wide. It is moved 50
    // to the left, to 340, and keeps its width.
    EXPECT_EQ(place.area.right(), Screen().right());
    EXPECT_EQ(place.area.top(),
              Screen().top() + listener.large.top() + (listener.large.height() - 40) / 2); // centred on it
    // The avatar window's id takes the place of the table's in the argument.
    EXPECT_TRUE(shell.starts()[0].arguments[0].endsWith(QStringLiteral("#555#送你 #1#1")));

    // Centred on the table: showpos 1, or a receiver without an avatar window.
    const ActionItem* fireworks = manager.Catalogue().Find(0, 102);
    for (const auto& [item, record, size] :
         {std::tuple{fireworks, Record(0, 102, 1001, 1002), QSize(100, 80)},
          std::tuple{flower, Record(0, 101, 1002, 1001), QSize(60, 40)}}) {
        const PlayPlace centred = manager.PlayingArea(*item, record);
        EXPECT_EQ(centred.area, CentredOn(Screen(), size));
        EXPECT_EQ(centred.window, view.window()->winId());
        EXPECT_FALSE(centred.overAvatar);
    }
}

TEST_F(ActionManagerTest, TheEndOfThePlayerOverAnAvatarReturnsTheWindowToItsSmallPlacement) {
    Avatars avatars;
    manager.SetAvatarSide(&avatars);
    lobby.PlayerProgram();
    manager.PlayAction(Record(0, 101, 1001, 1002)); // over the receiver's avatar window
    manager.PlayAction(Record(0, 102, 1001, 1002)); // centred on the table
    manager.PlayAction(Record(0, 101, 1002, 1001)); // the receiver has no avatar window
    ASSERT_EQ(shell.starts().size(), 3u);
    EXPECT_TRUE(avatars.ended.empty()); // nothing before the player ends
    for (std::size_t i = 0; i < 3; ++i) {
        shell.End(i);
    }
    // Of the three ends one is passed on, that of the player that ran over an avatar.
    EXPECT_EQ(avatars.ended, std::vector<std::uint32_t>{1002});

    // A player that ends after the table's managers are gone is not heard.
    {
        // This manager gets the avatar side through its ports. It is destroyed at the end of the
        // block while its player still counts as running.
        CActionManager gone{
            ActionManagerPorts{people, players, skin, listener, chat, env.prompter(), shell, view, &avatars}};
        gone.ReadActionConfig(lobby.path());
        gone.PlayAction(Record(0, 101, 1001, 1002));
    }
    ASSERT_EQ(shell.starts().size(), 4u);
    shell.End(3);
    EXPECT_EQ(avatars.ended, std::vector<std::uint32_t>{1002});
}

TEST_F(ActionManagerTest, AnActionLargerThanTheAvatarIsCutToIt) {
    Avatars avatars;
    manager.SetAvatarSide(&avatars);
    // The tomato plays at the catalogue's 100 x 80 over an avatar of 80 x 100.
    listener.large = QRect(10, 10, 80, 100);
    const ActionItem* tomato = manager.Catalogue().Find(1, 201);
    const PlayPlace place = manager.PlayingArea(*tomato, Record(1, 201, 1001, 1002));
    EXPECT_TRUE(place.overAvatar);
    // The width is cut from 100 to 80, while the height of 80 fits and is centred: 10 + (100 - 80)
    // / 2 = 20.
    EXPECT_EQ(place.area, QRect(view.mapToGlobal(QPoint(10, 20)), QSize(80, 80)));
}

TEST_F(ActionManagerTest, AtMostThreePlayersAtOnce) {
    lobby.PlayerProgram();
    for (std::int16_t n = 0; n < 5; ++n) {
        MagicActionRecord r = Record(0, 101, 1002, 1001);
        // A number of its own makes each record a separate one, so the fifth can be replayed
        // although it was never started.
        r.randomNumber = n;
        Receive(r);
    }
    // Each action still goes into the chat, to be played again from there.
    EXPECT_EQ(chat.lines.size(), 5u);
    ASSERT_EQ(shell.starts().size(), std::size_t(CActionManager::kMostPlayers));
    EXPECT_EQ(manager.RunningPlayers(), CActionManager::kMostPlayers);
    // Ending any running player frees a place, here the middle one. The first replay takes it and
    // the second finds three running again.
    shell.End(1);
    manager.Replay(chat.lines[4].replayValue);
    EXPECT_EQ(shell.starts().size(), std::size_t(CActionManager::kMostPlayers) + 1);
    manager.Replay(chat.lines[4].replayValue);
    EXPECT_EQ(shell.starts().size(), std::size_t(CActionManager::kMostPlayers) + 1);
}

TEST_F(ActionManagerTest, TheWandsBoardHasItsCornerAtTheButtonAtTheBoardsOwnSize) {
    // A catalogue that asks for less than the board needs: the board is 200 x 150 all the same, and
    // its bottom-right corner is the button's top-right corner.
    LobbyFolder small;
    // No types at all are needed for a board to open; the catalogue just has to have been read.
    small.WriteCatalogue(QStringLiteral("[PUBLIC]\nboardsize=100,100\ntypecount=0\n"));
    CActionManager wand{
        ActionManagerPorts{people, players, skin, listener, chat, env.prompter(), shell, view, nullptr}};
    wand.ReadActionConfig(small.path());
    EXPECT_EQ(wand.BoardSize(), QSize(200, 150));
    const QPoint button = view.mapToGlobal(QPoint(390, 280));
    wand.OpenActionBoardAbove(button);
    ASSERT_NE(wand.Board(), nullptr);
    // The button's point lies 390, 280 in the view, so the board starts at 190, 130 and its last
    // pixel is one left of and above that point.
    EXPECT_EQ(wand.Board()->geometry(), QRect(button - QPoint(200, 150), QSize(200, 150)));
}

// The order matters for an area that does not fit. The last case is first moved right to 100,
// then, as 100 + 600 passes 500, back to -100: the later step wins.
TEST(PlayArea, ShiftedInsideKeepsTheSizeInTheOrderLeftRightTopBottom) {
    const QRect w(100, 100, 400, 300);
    struct Case {
        QRect area, expected;
    } cases[] = {
        {QRect(450, 150, 100, 50), QRect(400, 150, 100, 50)}, // past the right edge
        {QRect(50, 150, 100, 50), QRect(100, 150, 100, 50)},  // past the left edge
        {QRect(150, 380, 100, 50), QRect(150, 350, 100, 50)}, // past the bottom
        {QRect(150, 60, 100, 50), QRect(150, 100, 100, 50)},  // past the top
        {QRect(0, 0, 600, 50), QRect(-100, 100, 600, 50)},    // wider: ends on the right edge
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ShiftedInside(c.area, w), c.expected);
    }
}

TEST_F(ActionManagerTest, AnUnreadCatalogueOpensNoBoard) {
    CActionManager unread{
        ActionManagerPorts{people, players, skin, listener, chat, env.prompter(), shell, view, nullptr}};
    unread.OpenActionBoard(0, QPoint(0, 0));
    EXPECT_EQ(unread.Board(), nullptr);
    EXPECT_EQ(env.prompter().texts(), QStringList{QStringLiteral("没有初始化动作列表！")});
}

TEST_F(ActionManagerTest, ABoardBeforeTheLocalUserIsKnownSaysSo) {
    PersonDirectory nobody{env.prompter(), QStringLiteral("国际跳棋")};
    CActionManager early{
        ActionManagerPorts{nobody, players, skin, listener, chat, env.prompter(), shell, view, nullptr}};
    // The catalogue is read, so what stops the board is the missing local user. That players knows
    // its own id does not help, as the directory is what is asked.
    early.ReadActionConfig(lobby.path());
    early.OpenActionBoard(0, QPoint(0, 0));
    EXPECT_EQ(env.prompter().texts(), QStringList{QStringLiteral("动作管理器没有调用setMySelf!")});
}

} // namespace
} // namespace tavlero

namespace tavlero {
namespace {

TEST(PlayArea, CentredExactlyOnEvenAndOddRectangles) {
    // The middle of an even rectangle lies between two pixels; half the difference of the sizes puts
    // an even action exactly on it.
    EXPECT_EQ(CentredOn(QRect(0, 0, 100, 80), QSize(60, 40)), QRect(20, 20, 60, 40));
    EXPECT_EQ(CentredOn(QRect(10, 10, 101, 81), QSize(61, 41)), QRect(30, 30, 61, 41));
    // A larger action hangs over equally on both sides, (100 - 140) / 2 = -20; CentredOn does not
    // push it back inside.
    EXPECT_EQ(CentredOn(QRect(0, 0, 100, 80), QSize(140, 100)), QRect(-20, -10, 140, 100));
}

} // namespace
} // namespace tavlero
