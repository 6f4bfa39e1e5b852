// The table window for the keyboard and for a screen reader: the tab chain through every control, the
// names and descriptions a screen reader reads (board, action buttons, title buttons, clocks, player
// panels), the shortcuts in the tooltips, and the low-time warning of one's own clock.
#include "companions/bitmap_viewer.h"
#include "table/button_ids.h"
#include "table/keyboard_button.h"
#include "tests/view/view_fixture.h"
#include "view/low_time_warning.h"
#include "view/painted_parts.h"

#include <QAccessible>
#include <QTest>
#include <gtest/gtest.h>

namespace tavlero::test {
namespace {

QString Text(QObject* object, QAccessible::Text which) {
    QAccessibleInterface* i = QAccessible::queryAccessibleInterface(object);
    return i != nullptr ? i->text(which) : QString();
}
QAccessible::Role Role(QObject* object) {
    QAccessibleInterface* i = QAccessible::queryAccessibleInterface(object);
    return i != nullptr ? i->role() : QAccessible::NoRole;
}

TEST(ViewAccess, TabGoesFromTheBoardThroughEveryButtonToTheTitleButtons) {
    ViewTable t({1, 0, 2, false});
    CDraughtsBoard& board = t.board();
    board.setFocus();
    std::vector<QWidget*> order{&board};
    for (int i = 0; i < 80; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget* now = QApplication::focusWidget();
        if (now == &board || now == nullptr) {
            break;
        }
        order.push_back(now);
    }
    const auto place = [&](QWidget* w) { return std::find(order.begin(), order.end(), w) - order.begin(); };
    // Every action button in its place on the panel, after the board; the title buttons after them all.
    std::vector<QWidget*> actions;
    for (int id : {button::kStart, button::kSwap, button::kTakeBack, button::kResign, button::kDraw,
                   button::kRecord, button::kSave, button::kGuess}) {
        QWidget* w = t.buttons().ButtonWindow(id);
        ASSERT_NE(w, nullptr) << id;
        ASSERT_LT(place(w), static_cast<long>(order.size())) << "Tab never reaches button " << id;
        actions.push_back(w);
    }
    for (std::size_t i = 1; i < actions.size(); ++i) {
        EXPECT_LT(place(actions[i - 1]), place(actions[i])) << i;
    }
    const std::vector<QWidget*> titles = t.view().Parts()->TitleButtons();
    ASSERT_GE(titles.size(), 6u);
    for (QWidget* title : titles) {
        ASSERT_LT(place(title), static_cast<long>(order.size())) << title->accessibleName().toStdString();
        EXPECT_GT(place(title), place(actions.back()));
    }
    // Space on a focused title button presses it: the settings button opens the settings dialog.
    QWidget* settings = *std::find_if(titles.begin(), titles.end(),
                                      [](QWidget* w) { return w->accessibleName() == "Settings"; });
    settings->setFocus();
    QTest::keyClick(settings, Qt::Key_Space);
    ASSERT_FALSE(t.env.prompter().prompts().empty());
    EXPECT_EQ(t.env.prompter().prompts().back().dialogName, "CDialogSet");
}

TEST(ViewAccess, AScreenReaderFindsNamesAndTextsOfEveryPart) {
    ViewTable t({1, 0, 2, false});
    t.Broadcast(MSG_GAME_SETTINGS, GameSettings{0, 600, 30, 5, 3, 0, 0});
    t.Broadcast(MSG_GAME_BEGIN, GameBegin{0, 0});
    CDraughtsBoard& board = t.board();
    EXPECT_EQ(Text(&board, QAccessible::Name), "Draughts board");
    const QString position = Text(&board, QAccessible::Description);
    EXPECT_TRUE(position.contains("White men: 31 32 33")) << position.toStdString();
    EXPECT_TRUE(position.contains("Black men: 1 2 3")) << position.toStdString();
    // The square under the cursor is read too.
    board.setFocus();
    QTest::keyClick(&board, Qt::Key_Up);
    EXPECT_TRUE(Text(&board, QAccessible::Description).contains("Cursor: square"));
    EXPECT_TRUE(Text(&board, QAccessible::Value).startsWith("square "));

    for (int id : {button::kStart, button::kDraw, button::kResign}) {
        CBitmapViewer* w = t.buttons().ButtonWindow(id);
        // The bitmap button shows the tooltip: it was given it.
        EXPECT_TRUE(w->Tooltip().contains("Alt+")) << id;
        EXPECT_EQ(Role(w), QAccessible::Button) << id;
        EXPECT_FALSE(Text(w, QAccessible::Name).isEmpty()) << id;
        // The shortcut is in the tooltip and in the description.
        EXPECT_TRUE(w->toolTip().contains("Alt+")) << w->toolTip().toStdString();
        EXPECT_TRUE(Text(w, QAccessible::Description).contains("Alt+")) << id;
    }
    PaintedParts& parts = *t.view().Parts();
    EXPECT_EQ(Role(&parts.TopClock()), QAccessible::StaticText);
    EXPECT_EQ(Text(&parts.TopClock(), QAccessible::Name), "Opponent's clock");
    EXPECT_EQ(Text(&parts.BottomClock(), QAccessible::Name), "Your clock");
    EXPECT_TRUE(Text(&parts.BottomClock(), QAccessible::Description).contains("10:00 left"))
        << Text(&parts.BottomClock(), QAccessible::Description).toStdString();
    EXPECT_TRUE(Text(&parts.TopPlayer(), QAccessible::Description).contains(QStringLiteral("黑方小波")));
    EXPECT_TRUE(Text(&parts.BottomPlayer(), QAccessible::Description).contains(QStringLiteral("白方小艾")));
    for (QWidget* title : parts.TitleButtons()) {
        EXPECT_EQ(Role(title), QAccessible::Button) << title->accessibleName().toStdString();
    }
}

TEST(ViewAccess, TheLowTimeWarningSoundsOnceAndBlinksOnlyTheOwnClock) {
    ViewTable t({1, 0, 2, false});
    t.env.settings().lowtime = 25;
    t.env.settings().sound = 1;
    t.Broadcast(MSG_GAME_SETTINGS, GameSettings{0, 600, 30, 5, 3, 0, 0});
    t.Broadcast(MSG_GAME_BEGIN, GameBegin{0, 0});
    ASSERT_EQ(t.context().TableState, TableState::kPlaying);
    const LowTimeWarning& warning = *t.view().LowTime();
    const auto warnings = [&] {
        const auto& played = t.env.sound().played();
        return std::count(played.begin(), played.end(), LowTimeWarning::kWarningSound);
    };
    t.Pass(4000); // 26 seconds left on the move
    EXPECT_FALSE(warning.Warned());
    EXPECT_EQ(warnings(), 0);
    t.Pass(1000);
    ASSERT_TRUE(warning.Warned());
    EXPECT_EQ(warnings(), 1);
    // The digits blink: hidden and shown on alternate seconds, and the window shows it.
    const QRect pace = t.skin().bottompacetimerect.ToQRect();
    std::vector<bool> hidden;
    std::vector<QImage> shots;
    for (int i = 0; i < 4; ++i) {
        hidden.push_back(warning.BottomHidden());
        shots.push_back(t.Shot().copy(pace));
        t.Pass(1000);
    }
    EXPECT_EQ(hidden, (std::vector<bool>{true, false, true, false}));
    EXPECT_NE(shots[0], shots[1]);
    EXPECT_EQ(warnings(), 1); // once on the turn
    // Off with 0 seconds.
    t.env.settings().lowtime = 0;
    t.Pass(1000);
    EXPECT_FALSE(warning.BottomHidden());
}

} // namespace
} // namespace tavlero::test
