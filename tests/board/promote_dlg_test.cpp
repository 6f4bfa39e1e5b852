// The route choice dialog against a real board: what it lists, what it previews, how it ends.
#include "board_fixture.h"
#include "companions/bitmap_viewer.h"
#include "platform/media/resources.h"

#include <QListWidget>
#include <gtest/gtest.h>

namespace tavlero::test {
namespace {

using Squares = std::vector<int>;

// Every test starts from the same position, in which the king on 5 can take 28 and 41 by two
// routes that both end on 46. A test either builds the dialog itself with Open or lets two clicks
// on the board bring it up. It then compares what the dialog reports with what the board previews
// or sends. Time moves only when a test advances the clock.
class RouteChoice : public ::testing::Test {
protected:
    RouteChoice() {
        t.BeginGame(0);
        t.SetPosition(t.Scenario("W:WK5:B28,41"), 0);
        // The rules fill routes, and the same list goes to the dialog, so a selected index in the
        // tests is an index into routes.
        t.board().Rules().GetRoutes(5, 46, routes);
    }
    std::unique_ptr<CPromoteDlg> Open() {
        // The caller owns the dialog. As a local of the test it goes before the fixture's board,
        // which it was given.
        return std::make_unique<CPromoteDlg>(t.context(), t.env.buttons(), routes, t.board(), &t.board());
    }

    BoardTable t{BoardCase{1, 0}};
    std::vector<Squares> routes;
};

TEST_F(RouteChoice, ListsTheRoutesInGenerationOrderAndPreviewsTheFirst) {
    // 5, 28, 41 and 46 lie on one long diagonal. After taking 28 the king may land on 32 or 37,
    // the two free squares before 41, so the routes differ only in the middle square.
    ASSERT_EQ(routes, (std::vector<Squares>{{5, 32, 46}, {5, 37, 46}}));
    auto dialog = Open();
    EXPECT_EQ(dialog->Notations(), (QStringList{"5×32×46", "5×37×46"}));
    EXPECT_EQ(dialog->promptText(), QString::fromUtf8("请选择行棋路线\n5×32×46\n5×37×46"));
    EXPECT_EQ(dialog->SelectedIndex(), 0);
    EXPECT_EQ(t.board().RoutePreview(), routes[0]);
    EXPECT_EQ(dialog->size(), QSize(228, 270));
    // Its bitmap's size, centred over the template's control at (80, 231, 53, 24).
    EXPECT_EQ(dialog->ConfirmButton()->size(), platform::Resources::Bitmap(209).size());
    // The centres are compared because the button takes its size from the bitmap. The control
    // covers x 80 to 132 and y 231 to 254, so its centre is (106, 242).
    EXPECT_EQ(dialog->ConfirmButton()->geometry().center(), QRect(80, 231, 53, 24).center());
    EXPECT_TRUE(dialog->ConfirmButton()->CaptionOrigin().has_value());

    // Moving the selection moves the preview at once.
    dialog->List()->setCurrentRow(1);
    EXPECT_EQ(t.board().RoutePreview(), routes[1]);
    dialog->List()->setCurrentRow(0);
    EXPECT_EQ(t.board().RoutePreview(), routes[0]);
}

TEST_F(RouteChoice, EveryWayOfEndingTakesTheSelectedRoute) {
    // The keys go to the list in two entries and to the dialog itself in one, so both receivers of
    // a key are covered.
    const std::vector<std::pair<const char*, std::function<void(CPromoteDlg&)>>> ways{
        {"confirm button", [](CPromoteDlg& d) { QTest::mouseClick(d.ConfirmButton(), Qt::LeftButton); }},
        {"Enter in the list", [](CPromoteDlg& d) { QTest::keyClick(d.List(), Qt::Key_Return); }},
        {"Enter on the keypad", [](CPromoteDlg& d) { QTest::keyClick(&d, Qt::Key_Enter); }},
        {"Escape", [](CPromoteDlg& d) { QTest::keyClick(d.List(), Qt::Key_Escape); }},
        {"closed", [](CPromoteDlg& d) { d.close(); }},
        {"the prompter's close box", [](CPromoteDlg& d) { d.finishModal(platform::kCloseBox); }},
    };
    for (const auto& [what, end] : ways) {
        // With only index 0, a way of ending that ignored the selection would still pass. Each
        // pass opens a new dialog because a dialog ends only once.
        for (const int selected : {0, 1}) {
            auto dialog = Open();
            dialog->show();
            dialog->List()->setFocus();
            QApplication::processEvents();
            dialog->Select(selected);
            end(*dialog);
            t.env.clock().advance(0); // the button's press arrives as a posted message
            EXPECT_TRUE(dialog->Ended()) << what;
            EXPECT_EQ(dialog->Result(), selected) << what;
            EXPECT_EQ(dialog->finishModal(platform::kCloseBox), selected) << what << ": the first end counts";
            EXPECT_FALSE(t.env.clock().isActive(*dialog, kRouteTimerId)) << what;
            EXPECT_FALSE(dialog->isVisible()) << what;
        }
    }
}

TEST_F(RouteChoice, TheCountdownTakesTheRouteSelectedWhenItRunsOut) {
    auto dialog = Open();
    EXPECT_EQ(dialog->CountdownText(), "[25]");
    t.env.clock().advance(1000);
    EXPECT_EQ(dialog->CountdownText(), "[24]");
    // The selection changes after the countdown has begun, so the result shows that the route
    // selected at the end counts, not the one selected on opening.
    dialog->Select(1);
    // One second has gone, and 23 more make 24 of the 25, which leaves "[1]" and a dialog still
    // open. The next second ends it.
    t.env.clock().advance(23000);
    EXPECT_EQ(dialog->CountdownText(), "[1]");
    EXPECT_FALSE(dialog->Ended());
    t.env.clock().advance(1000);
    EXPECT_TRUE(dialog->Ended());
    EXPECT_EQ(dialog->Result(), 1);
    EXPECT_FALSE(t.env.clock().isActive(*dialog, kRouteTimerId));
}

TEST_F(RouteChoice, ConfirmingUntouchedSendsTheFirstRouteAndThePreviewGoes) {
    // Through the board: the scripted prompter answers with the close box, which confirms.
    t.ClickSquare(5);
    // The second click finds two routes and brings up the dialog. When it returns, the dialog has
    // ended and the move has been sent.
    t.ClickSquare(46);
    ASSERT_EQ(t.SentMoves().size(), 1u);
    EXPECT_EQ(t.SentMoves()[0].routeIndex, 0);
    // The preview is kept by the board, not by the dialog, so it has to be cleared when the dialog
    // ends.
    EXPECT_TRUE(t.board().RoutePreview().empty());
    ASSERT_EQ(t.env.prompter().prompts().size(), 1u);
    EXPECT_EQ(t.env.prompter().prompts()[0].text, QString::fromUtf8("请选择行棋路线\n5×32×46\n5×37×46"));
}

TEST_F(RouteChoice, DraggingTheDialogMovesIt) {
    auto dialog = Open();
    dialog->move(100, 100);
    dialog->show();
    QApplication::processEvents();
    const QPoint start = dialog->pos();
    const QPoint grip(8, 150); // on the frame, beside the list
    // The global position is counted from start, which stays fixed while the dialog moves, so the
    // pointer's path on the screen does not depend on how far the dialog has already followed.
    const auto send = [&](QEvent::Type type, QPoint local, Qt::MouseButtons buttons) {
        QMouseEvent e(type, QPointF(local), QPointF(start + local), Qt::LeftButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(dialog.get(), &e);
    };
    send(QEvent::MouseButtonPress, grip, Qt::LeftButton);
    send(QEvent::MouseMove, grip + QPoint(20, 30), Qt::LeftButton);
    EXPECT_EQ(dialog->pos(), start + QPoint(20, 30));
    send(QEvent::MouseButtonRelease, grip + QPoint(20, 30), Qt::NoButton);
    // After the release a move with no button held must leave the dialog where the drag put it.
    send(QEvent::MouseMove, grip + QPoint(60, 60), Qt::NoButton);
    EXPECT_EQ(dialog->pos(), start + QPoint(20, 30));
    EXPECT_FALSE(dialog->Ended());
}

TEST_F(RouteChoice, TheFrameBackgroundAndItsTexts) {
    auto dialog = Open();
    dialog->show();
    QApplication::processEvents();
    const QImage before = dialog->grab().toImage();
    const QImage frame = platform::Resources::Bitmap(2023);
    ASSERT_EQ(frame.size(), QSize(107, 112));
    // Corners from the bitmap's corners, the bottom row from its bottom band.
    EXPECT_TRUE(Near(At(before, {3, 3}), frame.pixelColor(3, 3), 1));
    // The dialog is larger than the bitmap, so the points are matched by their distance from the
    // edges: 228 - 224 and 107 - 103 are both 4, as are 270 - 266 and 112 - 108.
    EXPECT_TRUE(Near(At(before, {224, 266}), frame.pixelColor(103, 108), 1));
    EXPECT_TRUE(Near(At(before, {100, 266}), frame.pixelColor(55, 108), 1));

    // Counts the pixels close to the text colour. Smoothed edges may fall outside the tolerance,
    // so the checks ask only for a few.
    const auto inkIn = [](const QImage& image, QRect area) {
        int ink = 0;
        for (int y = area.top(); y <= area.bottom(); ++y) {
            for (int x = area.left(); x <= area.right(); ++x) {
                ink += Near(image.pixelColor(x, y), QColor(6, 122, 212), 30) ? 1 : 0;
            }
        }
        return ink;
    };
    EXPECT_GT(inkIn(before, QRect(10, 10, 84, 14)), 10) << "the heading";
    EXPECT_GT(inkIn(before, QRect(150, 10, 30, 14)), 5) << "the countdown";

    // The countdown is part of the background and is repainted every second.
    t.env.clock().advance(1000);
    QApplication::processEvents();
    const QImage after = dialog->grab().toImage();
    EXPECT_NE(before.copy(150, 10, 30, 14), after.copy(150, 10, 30, 14));
    // The heading must come out pixel for pixel the same, so the difference above is due to the
    // countdown and not to a changed background.
    EXPECT_EQ(before.copy(10, 10, 84, 14), after.copy(10, 10, 84, 14));
}

} // namespace
} // namespace tavlero::test
