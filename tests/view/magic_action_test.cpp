// Magic actions through the whole table window: the button opens the board, a pressed item goes out
// as 3040, and an arriving one plays, writes its chat line and plays again from it.

#include "actions/action_button.h"
#include "actions/action_manager.h"
#include "actions/avact_board.h"
#include "actions/avact_manager.h"
#include "actions/dialog_action_board.h"
#include "actions/dialog_action_word.h"
#include "protocol/action_records.h"
#include "protocol/message_header.h"
#include "protocol/connection_records.h"
#include "tests/view/view_fixture.h"

#include <QPainter>
#include <QScreen>
#include <gtest/gtest.h>

namespace tavlero {
namespace {

using test::ViewCase;
using test::ViewTable;

ViewCase Offline(bool offline) {
    ViewCase c;
    c.offline = offline;
    return c;
}

std::vector<MessageType> SentTypes(const test::FakeSocketControl& control) {
    std::vector<MessageType> types;
    for (const auto& bytes : control.sent()) {
        if (bytes.size() >= kHeaderSize) {
            types.push_back(DecodeHeader(std::span<const std::uint8_t, kHeaderSize>(bytes.data(), kHeaderSize)).type);
        }
    }
    return types;
}

CDialogActionBoard& OpenBoard(ViewTable& t) {
    QTest::mouseClick(&t.view(), Qt::LeftButton, Qt::NoModifier, t.view().ButtonRect(CMainView::kAction).center());
    t.Settle();
    CDialogActionBoard* board = t.view().ActionManager()->Board();
    if (board == nullptr || !board->isVisible()) {
        throw std::runtime_error("the action board did not open");
    }
    return *board;
}

// The table with the board over it, as the user sees them.
QImage TableWithBoard(ViewTable& t, QWidget& board) {
    QImage shot = t.Shot().convertToFormat(QImage::Format_RGB32);
    QPainter p(&shot);
    p.drawImage(t.frame->mapFromGlobal(board.mapToGlobal(QPoint(0, 0))), board.grab().toImage());
    return shot;
}

TEST(MagicActions, TheButtonsAnimationPlaysAsTheTableOpensAndUnderTheMouseAndOtherwiseRests) {
    ViewTable t;
    const ActionButtonAnimation* button = t.view().ActionButton();
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->Loaded()); // the sample skin names one
    const QRect r = t.view().ButtonRect(CMainView::kAction);
    auto drawn = [&] { return t.view().grab(r).toImage().convertToFormat(QImage::Format_RGB32); };
    EXPECT_TRUE(button->Playing());
    const QImage first = drawn();
    t.Pass(100);
    EXPECT_NE(drawn(), first); // the next frame is on the screen
    t.Pass(10'000);
    EXPECT_FALSE(button->Playing());
    EXPECT_EQ(button->FrameIndex(), 0);
    EXPECT_FALSE(t.env.clock().isActive(*button, ActionButtonAnimation::kFrameTimer));
    EXPECT_EQ(drawn(), first);
    // The mouse coming to the button plays it once more; moving on it does not start it again.
    QTest::mouseMove(&t.view(), r.center());
    t.Settle();
    EXPECT_TRUE(button->Playing());
    t.Pass(10'000);
    QTest::mouseMove(&t.view(), r.center() + QPoint(1, 0));
    t.Settle();
    EXPECT_FALSE(button->Playing());
}

TEST(MagicActions, TheButtonOpensTheBoardAboveItAndAPressedItemPlaysAndGoesIntoTheChat) {
    ViewTable t(Offline(true)); // offline review: what is sent comes straight back
    ASSERT_TRUE(t.view().ActionManager()->CatalogueRead());
    CDialogActionBoard& board = OpenBoard(t);
    const QRect button = t.view().ButtonRect(CMainView::kAction);
    // Its bottom-right corner at the button's top-right corner, moved into the table below its title
    // bar where that leaves too little room, and onto the screen (the test's screen is smaller than the
    // table).
    const QPoint corner = t.view().mapToGlobal(QPoint(button.left() + button.width(), button.top()));
    const QRect free = t.view().screen()->availableGeometry();
    const int belowTitle = t.view().mapToGlobal(QPoint(0, t.view().TitleBarHeight())).y();
    EXPECT_GT(t.view().TitleBarHeight(), 0);
    EXPECT_TRUE(free.contains(board.geometry()));
    EXPECT_EQ(board.geometry().right() + 1, std::min(corner.x(), free.right() + 1));
    EXPECT_EQ(board.geometry().top(), std::max({free.top(), belowTitle, corner.y() - board.height()}));
    QTest::mouseMove(&board, board.Grid().Cell(1).center());
    t.Settle();
    t.Save(TableWithBoard(t, board), "magic_action_board");

    // "爱心" has no message: it is sent at once and the board closes.
    QTest::mouseClick(&board, Qt::LeftButton, Qt::NoModifier, board.Grid().Cell(1).center());
    t.Settle();
    EXPECT_EQ(t.view().ActionManager()->Board(), nullptr);
    ASSERT_EQ(t.programs.starts().size(), 1u);
    EXPECT_EQ(t.programs.starts()[0].program, QStringLiteral(TAVLERO_TEST_LOBBY_DIR "/ZIZazurOrud"));
    EXPECT_TRUE(t.programs.starts()[0].arguments[0].startsWith(
        QStringLiteral("/" TAVLERO_TEST_LOBBY_DIR "/QXMagicAction/hearts.gif#")));
    EXPECT_TRUE(t.chatControl().Lines().contains(QStringLiteral("白方小艾向大家发送了一个魔法动作 (爱心) ！")))
        << t.chatControl().Lines().join('\n').toStdString();

    // The chat line asks the view to play it again; zero asks nothing.
    // The chat's line asks the view (message 2102) with the history's value; zero asks nothing.
    platform::postMessage(&t.view(), WM_REPLAY_ACTION, 1);
    platform::postMessage(&t.view(), WM_REPLAY_ACTION, 0);
    t.Settle();
    EXPECT_EQ(t.programs.starts().size(), 2u);
    EXPECT_EQ(t.programs.starts()[1].arguments, t.programs.starts()[0].arguments);
}

TEST(MagicActions, AnItemWithAMessageOpensTheMessageDialogAndSendsWhatItHolds) {
    ViewTable t(Offline(true));
    CDialogActionBoard& board = OpenBoard(t);
    t.env.prompter().answerDialog(CDialogActionWord::kSend);
    QTest::mouseClick(&board, Qt::LeftButton, Qt::NoModifier, board.Grid().Cell(0).center()); // "送鲜花"
    t.Settle();
    ASSERT_FALSE(t.env.prompter().prompts().empty());
    EXPECT_EQ(t.env.prompter().prompts().back().dialogName, "CDialogActionWord");
    EXPECT_EQ(t.env.prompter().prompts().back().text, QStringLiteral("白方小艾送你一束花！"));
    ASSERT_EQ(t.programs.starts().size(), 1u);
    EXPECT_TRUE(t.programs.starts()[0].arguments[0].contains(QStringLiteral("#白方小艾送你一束花！#1")));
}

TEST(MagicActions, NothingGoesOutBeforeTheHandshake) {
    ViewTable t(Offline(false));
    t.context().Lobby.serverAddress = "127.0.0.1";
    t.context().Lobby.serverPort = 6100;
    t.frame->Connection().ConnectToServer();
    t.control.answerConnect(1);
    t.Settle();
    ASSERT_TRUE(t.control.connected());
    auto count = [&] {
        const auto types = SentTypes(t.control);
        return std::count(types.begin(), types.end(), MSG_MAGIC_ACTION);
    };
    QTest::mouseClick(&OpenBoard(t), Qt::LeftButton, Qt::NoModifier, OpenBoard(t).Grid().Cell(1).center());
    t.Settle();
    EXPECT_EQ(count(), 0);
    t.Broadcast(MSG_SEQUENCE_HANDSHAKE, HandshakeRecord{});
    CDialogActionBoard& board = OpenBoard(t);
    QTest::mouseClick(&board, Qt::LeftButton, Qt::NoModifier, board.Grid().Cell(1).center());
    t.Settle();
    EXPECT_EQ(count(), 1);

    // The login watchdog gives the line up and the table connects again: the new connection's handshake is
    // still to come, and until it does nothing goes out.
    t.env.clock().advance(CFrameConnection::kLoginMs);
    ASSERT_TRUE(t.control.answerConnect(1));
    t.Settle();
    QTest::mouseClick(&OpenBoard(t), Qt::LeftButton, Qt::NoModifier, OpenBoard(t).Grid().Cell(1).center());
    t.Settle();
    EXPECT_EQ(count(), 1) << "an action went out before the new connection's handshake";
    t.Broadcast(MSG_SEQUENCE_HANDSHAKE, HandshakeRecord{});
    QTest::mouseClick(&OpenBoard(t), Qt::LeftButton, Qt::NoModifier, OpenBoard(t).Grid().Cell(1).center());
    t.Settle();
    EXPECT_EQ(count(), 2);
}

} // namespace
} // namespace tavlero

namespace tavlero {
namespace {

// The avatar show is part of the table's first picture; the magic actions, which show nothing until asked,
// are made when they are first needed.
TEST(AvatarShowInTheTable, IsInTheFirstFrameWhileTheMagicActionsWaitForTheirFirstUse) {
    ViewCase c = Offline(false);
    c.shown = false;
    ViewTable t(c);
    ASSERT_NE(t.view().AvatarManager(), nullptr);
    EXPECT_EQ(t.view().AvatarManager()->WindowCount(), 2u);
    t.frame->show();
    t.Pass(2000);
    EXPECT_FALSE(t.view().ActionsMade());
    OpenBoard(t);
    EXPECT_TRUE(t.view().ActionsMade());
}

// The first board, made with the magic actions by the click itself, stands where every later one does:
// above the local player's action button, by the board's height.
TEST(AvatarShowInTheTable, TheFirstBoardFromAnAvatarButtonStandsWhereTheNextOneDoes) {
    ViewTable t(Offline(true));
    CAvactManager& avatars = *t.view().AvatarManager();
    ASSERT_FALSE(t.view().ActionsMade());
    CAvactBoard* mine = avatars.Window(1001);
    ASSERT_NE(mine, nullptr);
    auto open = [&] {
        QTest::mouseClick(mine, Qt::LeftButton, Qt::NoModifier, mine->ButtonRect(CAvactBoard::kAction).center());
        t.Settle();
        CDialogActionBoard* board = t.view().ActionManager()->Board();
        return board != nullptr ? board->geometry() : QRect();
    };
    const QRect first = open();
    ASSERT_FALSE(first.isNull());
    EXPECT_EQ(open(), first);
}

TEST(AvatarShowInTheTable, AWindowPerPlayerOnTheirShowRectsFollowingTheServersList) {
    ViewTable t(Offline(false));
    CAvactManager& avatars = *t.view().AvatarManager();
    ASSERT_EQ(avatars.WindowCount(), 2u);
    EXPECT_EQ(avatars.Window(1001)->geometry(), t.skin().bottomshowrect.ToQRect());
    EXPECT_EQ(avatars.Window(1002)->geometry(), t.skin().topshowrect.ToQRect());

    AvatarEntry entry;
    entry.personId = 1002;
    entry.fileName = "knight.gif";
    entry.kind = 2;
    const auto bytes = entry.Encode();
    t.frame->Connection().Broadcast(MSG_AVATAR_LIST, static_cast<std::int32_t>(bytes.size()), bytes);
    t.Settle();
    EXPECT_EQ(avatars.Window(1002)->PicturePath(), QStringLiteral(TAVLERO_TEST_LOBBY_DIR "/QXShow/knight.gif"));

    // An action for the opponent plays over his window, which grows to its large placement.
    QTest::mouseClick(avatars.Window(1002), Qt::LeftButton, Qt::NoModifier,
                      avatars.Window(1002)->ButtonRect(CAvactBoard::kAction).center());
    t.Settle();
    ASSERT_NE(t.view().ActionManager()->Board(), nullptr);
    // Only what is meant for another person: the four blessings of the first type (not the fireworks
    // for everybody), the four of the second.
    EXPECT_EQ(t.view().ActionManager()->Board()->Offered().size(), 4u);
    t.view().ActionManager()->Board()->ChooseType(1);
    EXPECT_EQ(t.view().ActionManager()->Board()->Offered().size(), 4u);
    t.Pass(200);
    t.Save(t.Shot(), "avatar_windows");
    MagicActionRecord r;
    r.typeIndex = 1;
    r.actionId = 106; // "扔番茄"
    r.senderId = 1001;
    r.receiverId = 1002;
    const auto action = r.Encode();
    t.frame->Connection().Broadcast(MSG_MAGIC_ACTION, static_cast<std::int32_t>(action.size()), action);
    t.Settle();
    EXPECT_TRUE(avatars.Window(1002)->Large());
    ASSERT_EQ(t.programs.starts().size(), 1u);
    EXPECT_TRUE(t.programs.starts()[0].arguments[0].contains(
        QStringLiteral("#%1##1").arg(avatars.Window(1002)->effectiveWinId())));
}

} // namespace
} // namespace tavlero
