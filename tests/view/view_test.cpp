// The table window as a person meets it: which seat sits at the bottom, what the panels show, the turn
// indicator following the moves, the system buttons and dragging the window by its background.

#include "companions/shell_open.h"
#include "protocol/action_records.h"
#include "protocol/connection_records.h"
#include "protocol/game_messages.h"
#include "protocol/game_records.h"
#include "protocol/record_lists.h"
#include "skin/skin_types.h"
#include "study/dialog_manual.h"
#include "table/button_ids.h"
#include "tests/support/table_setup.h"
#include "tests/view/view_fixture.h"

#include <QFontMetrics>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace tavlero::test {
namespace {

// Whether anything was painted over the skin's background inside the rectangle.
bool PaintedOver(const QImage& shot, const QImage& background, const QRect& r) {
    for (int y = r.top(); y <= r.bottom(); ++y) {
        for (int x = r.left(); x <= r.right(); ++x) {
            if (shot.pixelColor(x, y) != background.pixelColor(x, y)) {
                return true;
            }
        }
    }
    return false;
}

TEST(MainView, TheLocalUserSitsAtTheBottomInEitherSeat) {
    for (std::int16_t mySeat : {0, 1}) {
        ViewTable t({1, mySeat});
        EXPECT_EQ(t.view().BottomSeat(), mySeat);
        EXPECT_EQ(t.view().TopSeat(), 1 - mySeat);
        EXPECT_EQ(t.view().BottomPanel().userId, mySeat == 0 ? 1001u : 1002u);
        EXPECT_EQ(t.view().TopPanel().userId, mySeat == 0 ? 1002u : 1001u);
    }
}

TEST(MainView, PanelTextsOnlyWithBothPlayersSeated) {
    ViewTable alone({1, 0, 1});
    const QImage background = alone.skin().m_bmpBack.convertToFormat(QImage::Format_ARGB32);
    const QRect nick = alone.skin().bottomnicknamerect.ToQRect();
    const QRect clock = alone.skin().bottomtotaltimerect.ToQRect();
    QImage shot = alone.Shot().convertToFormat(QImage::Format_ARGB32);
    EXPECT_FALSE(PaintedOver(shot, background, nick));
    EXPECT_FALSE(PaintedOver(shot, background, clock));
    EXPECT_FALSE(PaintedOver(shot, background, alone.skin().totaltimerect.ToQRect()));

    ViewTable both({1, 0, 2});
    shot = both.Shot().convertToFormat(QImage::Format_ARGB32);
    EXPECT_TRUE(PaintedOver(shot, background, nick));
    EXPECT_TRUE(PaintedOver(shot, background, clock));
    EXPECT_TRUE(PaintedOver(shot, background, both.skin().topnicknamerect.ToQRect()));
}

TEST(MainView, SettingsFromTheServerDealThePanelSides) {
    ViewTable t({1, 1});
    // Seat 0 moves first: the local user in seat 1 plays side 1 at the bottom.
    t.Broadcast(MSG_GAME_SETTINGS, GameSettings{0, 600, 30, 5, 3, 0, 0});
    EXPECT_EQ(t.view().BottomPanel().side, 1);
    EXPECT_EQ(t.view().TopPanel().side, 0);
    // An agreed swap: seat 1 moves first now.
    t.Broadcast(MSG_SWAP_REPLY, SwapReply{0, 1, 1});
    EXPECT_EQ(t.view().BottomPanel().side, 0);
    EXPECT_EQ(t.view().TopPanel().side, 1);
    // A refused swap changes nothing.
    t.Broadcast(MSG_SWAP_REPLY, SwapReply{0, 0, 0});
    EXPECT_EQ(t.view().BottomPanel().side, 0);
}

TEST(MainView, TheTurnIndicatorMovesAfterEachMove) {
    ViewTable t({1, 0, 2, true});
    EXPECT_TRUE(t.view().TurnIndicatorRect().isEmpty()); // no sides before a game
    t.ClickButton(button::kStart);
    ASSERT_EQ(t.context().TableState, TableState::kPlaying);
    const QRect bottom = t.skin().bottomcolorrect.ToQRect();
    const QRect top = t.skin().topcolorrect.ToQRect();
    EXPECT_EQ(t.view().TurnIndicatorRect(), bottom);
    for (int move = 0; move < 4; ++move) {
        ASSERT_TRUE(t.PlayAMove());
        EXPECT_EQ(t.view().TurnIndicatorRect(), move % 2 == 0 ? top : bottom) << "after move " << move;
    }
    // The indicator is painted there: a piece of the mover's colour over the background.
    const QImage background = t.skin().m_bmpBack.convertToFormat(QImage::Format_ARGB32);
    const QImage shot = t.Shot().convertToFormat(QImage::Format_ARGB32);
    EXPECT_TRUE(PaintedOver(shot, background, bottom));
    EXPECT_FALSE(PaintedOver(shot, background, top));
}

TEST(MainView, SystemButtonsShowHoverAndPressedFrames) {
    ViewTable t;
    const QRect close = t.view().ButtonRect(CMainView::kClose);
    ASSERT_FALSE(close.isEmpty());
    // The bitmap holds the normal, pressed and hover looks; what is painted is the look of the state.
    const QImage strip = t.skin().m_bmpClose.convertToFormat(QImage::Format_RGB32);
    const QPoint inside(close.width() / 2 - 2, close.height() / 2 - 2); // off the glyph's centre line
    auto painted = [&] { return t.Shot().convertToFormat(QImage::Format_RGB32).pixel(close.topLeft() + inside); };
    auto look = [&](int frame) { return strip.pixel(inside + QPoint(frame * close.width(), 0)); };
    ASSERT_NE(look(1), look(2)) << "the pressed and hover looks differ";

    QTest::mouseMove(&t.view(), close.center());
    EXPECT_EQ(t.view().ButtonState(CMainView::kClose), 1);
    EXPECT_EQ(painted(), look(2)) << "the hover look under the mouse";
    QTest::mousePress(&t.view(), Qt::LeftButton, Qt::NoModifier, close.center());
    EXPECT_EQ(t.view().ButtonState(CMainView::kClose), 2);
    EXPECT_EQ(painted(), look(1)) << "the pressed look while held";
    QTest::mouseMove(&t.view(), QPoint(2, t.view().height() / 2));
    EXPECT_EQ(t.view().ButtonState(CMainView::kClose), 0);
    EXPECT_EQ(painted(), look(0));
}

TEST(MainView, TheMinimiseButtonMinimisesAndCloseAsksTheConnection) {
    ViewTable t({1, 0, 2, true});
    const QRect min = t.view().ButtonRect(CMainView::kMinimise);
    ASSERT_FALSE(min.isEmpty());
    QTest::mouseClick(&t.view(), Qt::LeftButton, Qt::NoModifier, min.center());
    EXPECT_TRUE(t.frame->isMinimized() || t.frame->windowState().testFlag(Qt::WindowMinimized));

    bool closed = false;
    t.frame->SetClosedHandler([&closed] { closed = true; });
    QTest::mouseClick(&t.view(), Qt::LeftButton, Qt::NoModifier,
                      t.view().ButtonRect(CMainView::kClose).center());
    t.Settle();
    EXPECT_TRUE(closed); // offline review: the table leaves at once
}

TEST(MainView, DraggingTheBackgroundMovesTheWholeWindow) {
    ViewTable t;
    // A point of the background that no panel or button covers.
    QPoint p(4, t.view().height() / 2);
    ASSERT_EQ(t.view().childAt(p), nullptr);
    const QPoint before = t.frame->pos();
    QTest::mousePress(&t.view(), Qt::LeftButton, Qt::NoModifier, p);
    QTest::mouseMove(&t.view(), p + QPoint(40, 25));
    QTest::mouseRelease(&t.view(), Qt::LeftButton, Qt::NoModifier, p + QPoint(40, 25));
    EXPECT_EQ(t.frame->pos(), before + QPoint(40, 25));
}

TEST(MainFrame, SizedAndShapedByTheSkin) {
    ViewTable t;
    const QSize size(t.skin().size.cx - 1, t.skin().size.cy);
    EXPECT_EQ(t.frame->size(), size);
    EXPECT_EQ(t.view().geometry(), QRect(QPoint(0, 0), size));
    EXPECT_TRUE(t.frame->windowFlags().testFlag(Qt::FramelessWindowHint));
    // The region cuts the corners off.
    const QRegion region = RoundedRegion(size, t.skin().rectangle.ToQSize());
    EXPECT_FALSE(region.contains(QPoint(0, 0)));
    EXPECT_TRUE(region.contains(QPoint(size.width() / 2, 0)));
    EXPECT_TRUE(region.contains(QPoint(size.width() / 2, size.height() / 2)));
}

TEST(MainFrame, OnTopWhenTheSavedSettingsSaySo) {
    for (bool onTop : {false, true}) {
        ViewCase c;
        c.savedOnTop = onTop;
        ViewTable t(c);
        EXPECT_EQ(t.frame->windowFlags().testFlag(Qt::WindowStaysOnTopHint), onTop);
        EXPECT_EQ(t.env.settings().showontop, onTop ? 1 : 0);
    }
}

} // namespace
} // namespace tavlero::test

namespace tavlero::test {
namespace {

// How many pixels inside the rectangle are of the red of the running clock rather than the dark of a
// resting one (or the pale of the background).
int HotPixels(const QImage& shot, const QRect& r) {
    int hot = 0;
    for (int y = r.top(); y <= r.bottom(); ++y) {
        for (int x = r.left(); x <= r.right(); ++x) {
            const QColor c = shot.pixelColor(x, y);
            hot += c.red() - c.green() > 60 ? 1 : 0;
        }
    }
    return hot;
}

TEST(MainViewPictures, BeforeTheStartAndDuringAGame) {
    ViewTable t({1, 0, 2, true});
    const CSkinManager& skin = t.skin();
    const QImage background = skin.m_bmpBack.convertToFormat(QImage::Format_ARGB32);
    const QImage before = t.Shot().convertToFormat(QImage::Format_ARGB32);
    t.Save(before, "table-before-start");
    const QRect topClock = skin.toptotaltimerect.ToQRect();
    const QRect bottomClock = skin.bottomtotaltimerect.ToQRect();
    // Before the start both clocks rest in the plain colour, and both players' names are there.
    EXPECT_EQ(HotPixels(before, topClock), 0);
    EXPECT_EQ(HotPixels(before, bottomClock), 0);
    EXPECT_TRUE(PaintedOver(before, background, bottomClock));
    EXPECT_TRUE(PaintedOver(before, background, skin.topnicknamerect.ToQRect()));

    t.ClickButton(button::kStart);
    for (int move = 0; move < 6; ++move) {
        ASSERT_TRUE(t.PlayAMove());
    }
    const QImage during = t.Shot().convertToFormat(QImage::Format_ARGB32);
    t.Save(during, "table-mid-game");
    EXPECT_EQ(t.context().TableState, TableState::kPlaying);
    // The clock of the player to move runs in the hot colour, the other one rests.
    const bool bottomToMove = t.view().Clock().IsToMove(t.view().Clock().Bottom());
    EXPECT_GT(HotPixels(during, bottomToMove ? bottomClock : topClock), 10);
    EXPECT_EQ(HotPixels(during, bottomToMove ? topClock : bottomClock), 0);
    // Both panels count their side's pieces, and the board shows the moved pieces.
    EXPECT_TRUE(PaintedOver(during, background, skin.toppiececount.ToQRect()));
    EXPECT_TRUE(PaintedOver(during, background, skin.bottompiececount.ToQRect()));
    EXPECT_NE(during.copy(skin.chessboardrect.ToQRect()), before.copy(skin.chessboardrect.ToQRect()));
}

TEST(MainView, APersonListRefreshesThePanelsUserIdsAndARestoreDealsTheSides) {
    ViewTable t({1, 0, 1});
    EXPECT_NE(t.view().TopPanel().userId, 1002u);
    // The server's list brings the opponent.
    std::vector<PersonWireRecord> list(2);
    for (std::int16_t seat : {0, 1}) {
        list[seat].id = seat == 0 ? 1001 : 1002;
        list[seat].username = seat == 0 ? "alice" : "bob";
        list[seat].nickname = seat == 0 ? "alice" : "bob";
        list[seat].status = kSeatedStatus;
        list[seat].seatno = seat;
        list[seat].watchno = -1;
    }
    const auto body = EncodePersonList(list);
    t.frame->Connection().Broadcast(MSG_PERSON_LIST, static_cast<std::int32_t>(body.size()), body);
    t.Settle();
    EXPECT_EQ(t.view().TopPanel().userId, 1002u);
    EXPECT_EQ(t.view().BottomPanel().userId, 1001u);

    for (std::int16_t first : {1, 0}) {
        RestoreState state;
        state.firstMoveSeat = first;
        t.Broadcast(MSG_RESTORE_TABLE, state);
        EXPECT_EQ(t.view().BottomPanel().side, first == 0 ? 0 : 1) << "first seat " << first;
        EXPECT_EQ(t.view().TopPanel().side, first == 0 ? 1 : 0);
    }
}

} // namespace
} // namespace tavlero::test

namespace tavlero::test {
namespace {

TEST(MainViewMessages, MoveNumbersHandshakeAndRestore) {
    ViewTable t({1, 0, 2, true});
    t.ClickButton(button::kStart);
    for (int move = 0; move < 4; ++move) {
        ASSERT_TRUE(t.PlayAMove());
    }
    const std::int16_t top = t.view().Clock().Top().moveNumber;
    const std::int16_t bottom = t.view().Clock().Bottom().moveNumber;
    ASSERT_GT(top, 0);
    // A take-back request counts back only in offline review; an agreed answer always does.
    t.Broadcast(MSG_TAKEBACK_REQUEST, TakeBackRequest{0, 0, 1});
    EXPECT_EQ(t.view().Clock().Top().moveNumber, top - 1);
    EXPECT_EQ(t.view().Clock().Bottom().moveNumber, bottom - 1);
    t.Broadcast(MSG_TAKEBACK_REPLY, TakeBackReply{0, 0, 1, 0}); // refused
    EXPECT_EQ(t.view().Clock().Top().moveNumber, top - 1);
    t.Broadcast(MSG_TAKEBACK_REPLY, TakeBackReply{0, 0, 1, 1});
    EXPECT_EQ(t.view().Clock().Top().moveNumber, top - 2);

    EXPECT_FALSE(t.view().HandshakeSeen());
    t.Broadcast(MSG_SEQUENCE_HANDSHAKE, HandshakeRecord{});
    EXPECT_TRUE(t.view().HandshakeSeen());

    t.Broadcast(MSG_RESTORE_IDLE, RestoreSettings{0, 1, 1200, 60, 10, 3, 0, 0, 0});
    EXPECT_EQ(t.context().RestorePhase, 2);
    EXPECT_EQ(t.view().BottomPanel().side, 1); // seat 1 moves first: the local user in seat 0 plays side 1
    EXPECT_EQ(t.view().TopPanel().side, 0);
}

TEST(MainViewMessages, AFailedMagicActionIsNotedByReason) {
    ViewTable t;
    // Twenty bytes, the reason at offset 16, as the server sends them.
    for (std::int32_t reason : {1, 3, 4, 7, 9}) {
        MagicActionFailure failure;
        failure.senderId = 1001;
        failure.reason = reason;
        t.Broadcast(MSG_MAGIC_ACTION_FAILED, failure);
    }
    // Into the chat, in the notice colour.
    EXPECT_TRUE(t.ports->Host().KeptNotices().isEmpty());
    EXPECT_EQ(t.chatControl().Lines(),
              (QStringList{QStringLiteral("魔法动作发送失败，可能您不是会员或者泡点不够！"),
                           QStringLiteral("发送频率太高,魔法动作发送失败！"),
                           QStringLiteral("发送频率太高,超出本局上限！"),
                           QStringLiteral("本游戏不支持魔法动作！"), QStringLiteral("魔法动作发送失败！")}));
}

TEST(MainViewCommands, ExitDuringAGameOpensTheExitDialogAndSettingsTheSettingsDialog) {
    ViewTable t;
    test::TableSetUp(t.context()).State(TableState::kPlaying);
    t.view().OnExit();
    ASSERT_FALSE(t.env.prompter().prompts().empty());
    EXPECT_EQ(t.env.prompter().prompts().back().dialogName, "CGameCloseDialog");
    EXPECT_FALSE(t.frame->ClosedForGood()); // the close box of the dialog keeps the table

    QTest::mouseClick(&t.view(), Qt::LeftButton, Qt::NoModifier,
                      t.view().ButtonRect(CMainView::kSettings).center());
    t.Settle();
    EXPECT_EQ(t.env.prompter().prompts().back().dialogName, "CDialogSet");
}

TEST(MainViewCommands, ExitOutsideAGameLeavesAtOnce) {
    ViewTable t;
    bool closed = false;
    t.frame->SetClosedHandler([&closed] { closed = true; });
    QTest::mouseClick(&t.view(), Qt::LeftButton, Qt::NoModifier,
                      t.view().ButtonRect(CMainView::kExit).center());
    t.Settle();
    EXPECT_TRUE(closed);
}

} // namespace
} // namespace tavlero::test

namespace tavlero::test {
namespace {

TEST(MainViewCommands, HelpOpensTheLobbysHelpPageOnly) {
    ViewTable t;
    const RecordingShellOpen& shell = t.shell;
    t.context().Lobby.helpUrl = "http://127.0.0.1/help";
    QTest::mouseClick(&t.view(), Qt::LeftButton, Qt::NoModifier,
                      t.view().ButtonRect(CMainView::kHelp).center());
    t.context().Lobby.helpUrl = "file:///etc/passwd";
    t.view().OnHelp();
    EXPECT_EQ(shell.opened(), std::vector<QUrl>{QUrl("http://127.0.0.1/help")});
}

TEST(MainViewCommands, HallAsksForTheLobbysWindow) {
    ViewTable t;
    QTest::mouseClick(&t.view(), Qt::LeftButton, Qt::NoModifier, t.view().ButtonRect(CMainView::kHall).center());
    EXPECT_EQ(t.lobby.raised(), 1);
}

TEST(MainView, ATitleOfOneChineseCharacterIsDrawn) {
    ViewTable t;
    CSkinManager& skin = t.env.skin();
    const QRect place(skin.titlexoffset, skin.titleyoffset, 24, 16);
    auto titleArea = [&](const QString& title) {
        skin.title = ToGbk(title);
        return t.view().grab(place).toImage().convertToFormat(QImage::Format_RGB32);
    };
    auto differing = [](const QImage& a, const QImage& b) {
        int count = 0;
        for (int y = 0; y < a.height(); ++y) {
            for (int x = 0; x < a.width(); ++x) {
                count += a.pixel(x, y) != b.pixel(x, y) ? 1 : 0;
            }
        }
        return count;
    };
    const QImage none = titleArea(QString());
    // Two bytes: longer than one, as the skin's texts are counted. One byte is not drawn.
    EXPECT_GT(differing(titleArea(QStringLiteral("棋")), none), 10);
    EXPECT_EQ(differing(titleArea(QStringLiteral("x")), none), 0);
}

TEST(MainView, TheTablesTextsAreTwelvePixelsHighAndSixWide) {
    ViewTable t;
    t.view().OpenRecordStudy();
    const CDialogManual* study = t.view().findChild<CDialogManual*>();
    ASSERT_NE(study, nullptr);
    const CBitmapViewer* start = t.buttons().ButtonWindow(button::kStart);
    ASSERT_NE(start, nullptr);
    for (const QFont& font : {t.view().ViewFont(), start->CaptionFont(), study->List()->font()}) {
        EXPECT_EQ(font.pixelSize(), 12);
        EXPECT_EQ(font.weight(), QFont::Medium);
        EXPECT_EQ(QFontMetrics(font).horizontalAdvance(u'x'), 6) << font.toString().toStdString();
    }
}

} // namespace
} // namespace tavlero::test
