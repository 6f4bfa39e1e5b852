// The study from the table window: the real "棋谱" button opens a study of the game at the table, each
// press another one, and nothing done in a study reaches the table's game.

#include "protocol/game_records.h"
#include "rules/fen.h"
#include "study/dialog_manual.h"
#include "table/button_ids.h"
#include "tests/support/table_setup.h"
#include "tests/support/test_mouse.h"
#include "tests/view/view_fixture.h"

#include <QPushButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace tavlero::test {
namespace {

QList<CDialogManual*> Studies(ViewTable& t) {
    return t.view().findChildren<CDialogManual*>(Qt::FindDirectChildrenOnly);
}

QStringList Lines(CDialogManual& study) {
    QStringList out;
    for (int i = 0; i < study.List()->topLevelItemCount(); ++i) {
        out << study.List()->topLevelItem(i)->text(0);
    }
    return out;
}

TEST(TableStudy, TheRecordButtonOpensAStudyOfTheTablesGame) {
    ViewTable t({1, 0, 2, true});
    t.ClickButton(button::kStart);
    for (int move = 0; move < 4; ++move) {
        ASSERT_TRUE(t.PlayAMove());
    }
    const CDraughtsDiagram& game = t.graph->Model().Diagram();
    const auto historyBefore = game.History();
    const auto notationBefore = game.Notation();
    ASSERT_TRUE(Studies(t).isEmpty());

    t.ClickButton(button::kRecord);
    ASSERT_EQ(Studies(t).size(), 1);
    CDialogManual& study = *Studies(t).front();
    EXPECT_TRUE(study.isVisible());
    EXPECT_FALSE(study.isModal());
    EXPECT_EQ(study.windowTitle(), QString::fromUtf8("棋谱研究"));
    const QStringList lines = Lines(study);
    ASSERT_EQ(lines.size(), 5);
    EXPECT_EQ(lines[0], "========");
    EXPECT_EQ(lines[4], CDialogManual::LineText(4, notationBefore[3]));
    EXPECT_EQ(study.List()->selectedItems().front()->text(0), lines[4]);
    EXPECT_EQ(study.Board()->GetPosition().Current(), game.Current());

    // Read it from the start and vary it on the study board: the table's game stays as it was.
    TestMouse mouse;
    mouse.Click(*study.Button(kStudyPreviousId), {10, 10});
    EXPECT_EQ(study.Board()->GetPosition().Current(), game.History()[3]);
    QTest::keyClick(study.List(), Qt::Key_Home);
    EXPECT_EQ(study.Board()->GetPosition().Current(), game.History()[0]);
    std::vector<int> movable;
    study.Board()->Rules().GetMovablePieces(movable);
    std::vector<int> targets;
    study.Board()->Rules().GetTargets(movable.back(), targets);
    mouse.Click(*study.Board(), study.Board()->SquareCentre(movable.back()));
    mouse.Click(*study.Board(), study.Board()->SquareCentre(targets.back()));
    EXPECT_EQ(Lines(study).size(), 2);
    t.Settle();
    EXPECT_EQ(game.History(), historyBefore);
    EXPECT_EQ(game.Notation(), notationBefore);
    EXPECT_EQ(t.context().TableState, TableState::kPlaying);

    // The table moves on; "刷新" takes the new move and drops the study's.
    ASSERT_TRUE(t.PlayAMove());
    mouse.Click(*study.Button(kStudyRefreshId), {10, 10});
    EXPECT_EQ(Lines(study).size(), 6);
    EXPECT_EQ(study.Board()->GetPosition().Current(), game.Current());

    // Each press opens another study; the first one stays.
    t.ClickButton(button::kRecord);
    EXPECT_EQ(Studies(t).size(), 2);

    t.Save(t.Shot(), "table-with-study");
    t.Save(study.grab().toImage(), "study-from-table");
}

TEST(TableStudy, ASmallBoardStudySeenFromTheLocalSeat) {
    ViewTable t({2, 1, 2, false});
    t.Broadcast(MSG_GAME_SETTINGS, GameSettings{0, 600, 30, 5, 3, 0, 0});
    test::TableSetUp(t.context()).State(TableState::kPlaying);
    t.view().OpenRecordStudy();
    ASSERT_EQ(Studies(t).size(), 1);
    CDialogManual& study = *Studies(t).front();
    EXPECT_EQ(study.Board()->size(), QSize(362, 362));
    // Seat 1 plays side 1; its study shows side 1 at the bottom, as the table does.
    EXPECT_EQ(study.Board()->ViewerSeat(), 1);
    EXPECT_EQ(study.Board()->ViewerSide(), 1);
    EXPECT_LT(study.Board()->SquareCentre(32).y(), study.Board()->SquareCentre(1).y());
    t.Save(study.grab().toImage(), "study-8x8-from-seat-1");
}

TEST(TableStudy, TwoCaptureRoutesAreChosenInTheTablesRouteDialog) {
    ViewTable t({1, 0, 2, true});
    // A king takes two men on one diagonal and may stop on either square between them.
    const auto fen = ParseFen("W:WK5:B28,41", Dimension10x10());
    ASSERT_TRUE(fen.has_value());
    CDraughtsDiagram& game = t.graph->Model().Diagram();
    game.ResetGame();
    game.AddMove(MoveRecord{}, fen->board);
    t.view().OpenRecordStudy();
    ASSERT_EQ(Studies(t).size(), 1);
    CDialogManual& study = *Studies(t).front();
    TestMouse mouse;
    mouse.Click(*study.Board(), study.Board()->SquareCentre(5));
    mouse.Click(*study.Board(), study.Board()->SquareCentre(46));
    const auto& prompts = t.env.prompter().prompts();
    ASSERT_EQ(prompts.size(), 1u);
    EXPECT_EQ(prompts[0].dialogName, "CPromoteDlg");
    EXPECT_TRUE(prompts[0].text.startsWith(QString::fromUtf8("请选择行棋路线")));
    EXPECT_EQ(study.Board()->GetPosition().Moves().back().routeIndex, 0);
    EXPECT_TRUE(study.Board()->RoutePreview().empty());
    EXPECT_EQ(study.Board()->GetPosition().Current()[46], kKingSide0);
    EXPECT_EQ(game.Current(), fen->board);
}

} // namespace
} // namespace tavlero::test
