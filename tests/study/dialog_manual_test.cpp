/*
 * Drives the study dialog as a user would, with clicks and keys on its list, board and buttons,
 * and reads the outcome back from the list's rows, the board's position and the clipboard. The
 * StudyDialog tests share a table game of five moves, played before the dialog opens because the
 * dialog starts from the table's game as it stands then. Row k of the list is the position after k
 * moves, so rows and history indexes match. Time passes when a test advances the virtual clock.
 * The last test exports PDN straight from a diagram, without a dialog.
 */
#include "records/pdn_reader.h"
#include "records/record_file.h"
#include "study/study_pdn.h"
#include "tests/study/study_fixture.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace tavlero::test {
namespace {

// Five moves on the 10x10 board, a capture and its recapture among them.
void PlayFive(TableGame& t) {
    // Play alternates the sides, beginning with side 0, and throws on an illegal move, so the
    // order of these calls matters. The man on 28 takes 23 and lands on 19, where 14 takes it back
    // and lands on 23.
    t.Play(32, 28);
    t.Play(19, 23);
    t.Play(28, 19);
    t.Play(14, 23);
    t.Play(37, 32);
}

// One number covers a move of each side: rows 3 and 4 are both "2.", since (3 + 1) / 2 and (4 + 1)
// / 2 both give 2 in whole numbers.
const QStringList kFiveLines{"========", "1.  32--28", "1.  19--23", "2.  28×19", "2.  14×23", "3.  37--32"};

class StudyDialog : public ::testing::Test {
protected:
    StudyDialog() {
        PlayFive(t.table);
        t.Open();
    }
    StudyFixture t;
};

TEST_F(StudyDialog, OpensWithEveryMoveListedAndTheLastShown) {
    EXPECT_EQ(t.dialog->windowTitle(), QString::fromUtf8("棋谱研究"));
    EXPECT_EQ(t.Lines(), kFiveLines);
    EXPECT_EQ(t.SelectedLine(), kFiveLines.back());
    EXPECT_EQ(t.board().GetPosition().Current(), t.table.diagram.Current());
    EXPECT_EQ(t.board().SideToMove(), 1);
    EXPECT_FALSE(t.dialog->isModal());
    EXPECT_EQ(t.dialog->findChild<QLabel*>()->text(), QString::fromUtf8("棋谱列表："));
    // The first entry spells out std::tuple and so fixes the element type that the plain braces
    // after it convert to.
    for (auto [id, caption, enabled] : {std::tuple{1020, "刷新", true},
                                        {1022, "上一步", true},
                                        {1023, "下一步", true},
                                        {1027, "自动", true},
                                        {1019, "旋转", true},
                                        {1026, "保存", false},
                                        {1, "关闭", true}}) {
        QPushButton* button = t.dialog->Button(id);
        ASSERT_NE(button, nullptr) << id;
        EXPECT_EQ(button->text(), QString::fromUtf8(caption)) << id;
        EXPECT_EQ(button->isEnabled(), enabled) << id;
    }
}

TEST_F(StudyDialog, TheStartLineShowsTheOpeningWithTheFirstMoverToMove) {
    t.ClickLine(0);
    EXPECT_EQ(t.board().GetPosition().Current(), t.table.diagram.History()[0]);
    EXPECT_EQ(t.board().TurnSeat(), 0);
    EXPECT_EQ(t.board().SideToMove(), 0);
    t.ClickLine(3); // after 28×19: black to move, and it must take back
    EXPECT_EQ(t.board().GetPosition().Current(), t.table.diagram.History()[3]);
    EXPECT_EQ(t.board().SideToMove(), 1);
    std::vector<int> movable;
    t.board().Rules().GetMovablePieces(movable);
    // Captures are compulsory: the white man on 19 can be taken by 13, landing on 24, and by 14,
    // landing on 23, so the other black men are left out.
    EXPECT_EQ(movable, (std::vector<int>{13, 14}));
}

TEST_F(StudyDialog, AStudyMoveReplacesTheMovesAfterTheShownOne) {
    // Both are copies, so the comparison at the end is with the state before the study moves and
    // not with the live diagram.
    const Snapshot tableBefore = t.table.diagram.Current();
    const auto tableHistory = t.table.diagram.History();
    t.ClickLine(2); // move 2 of 5 shown; white must take, and the capture made here is line 3
    t.ClickSquare(28);
    t.ClickSquare(19);
    EXPECT_EQ(t.Lines(), (QStringList{"========", "1.  32--28", "1.  19--23", "2.  28×19"}));
    EXPECT_EQ(t.SelectedLine(), "2.  28×19");
    EXPECT_EQ(t.board().GetPosition().GetMoveCount(), 3);
    t.Press(1023); // the lines after it are gone for good
    EXPECT_EQ(t.SelectedLine(), "2.  28×19");

    // Black answers otherwise after move 1.
    t.ClickLine(1);
    t.ClickSquare(18);
    t.ClickSquare(22);
    EXPECT_EQ(t.Lines(), (QStringList{"========", "1.  32--28", "1.  18--22"}));
    EXPECT_EQ(t.SelectedLine(), "1.  18--22");
    EXPECT_EQ(t.board().GetPosition().GetMoveCount(), 2);
    EXPECT_EQ(t.board().SideToMove(), 0);
    EXPECT_EQ(t.board().LastMoveMarks(), (std::vector<int>{18, 22}));
    EXPECT_TRUE(t.board().TargetMarks().empty());
    // Sound is on in the fixture, and a click on a piece that cannot move would record 504. An
    // empty list means no such refusal and no sound from the moves themselves.
    EXPECT_EQ(t.sound.played(), std::vector<int>{});

    // The table's game is only read.
    EXPECT_EQ(t.table.diagram.Current(), tableBefore);
    EXPECT_EQ(t.table.diagram.History(), tableHistory);
    EXPECT_EQ(t.table.diagram.GetMoveCount(), 5);
}

TEST_F(StudyDialog, TheStepButtonsStopAtEitherEnd) {
    t.Press(1023); // already the last line
    EXPECT_EQ(t.SelectedLine(), kFiveLines.back());
    EXPECT_EQ(t.board().ShownPosition(), 5);
    t.Press(1022);
    EXPECT_EQ(t.SelectedLine(), kFiveLines[4]);
    EXPECT_EQ(t.board().ShownPosition(), 4);
    t.ClickLine(0);
    t.Press(1022);
    EXPECT_EQ(t.SelectedLine(), kFiveLines[0]);
    EXPECT_EQ(t.board().ShownPosition(), 0);
    t.Press(1023);
    EXPECT_EQ(t.board().ShownPosition(), 1);
}

TEST_F(StudyDialog, ArrowsAndHomeEndStepTheList) {
    QTest::keyClick(&t.list(), Qt::Key_Home);
    EXPECT_EQ(t.board().ShownPosition(), 0);
    QTest::keyClick(&t.list(), Qt::Key_Right);
    QTest::keyClick(&t.list(), Qt::Key_Right);
    EXPECT_EQ(t.SelectedLine(), kFiveLines[2]);
    QTest::keyClick(t.dialog->Button(1020), Qt::Key_Left); // from a button as well
    EXPECT_EQ(t.board().ShownPosition(), 1);
    QTest::keyClick(&t.list(), Qt::Key_End);
    EXPECT_EQ(t.board().ShownPosition(), 5);
    QTest::keyClick(&t.list(), Qt::Key_Right);
    EXPECT_EQ(t.board().ShownPosition(), 5);
}

TEST_F(StudyDialog, AutomaticPlayStartsAtTheTopStepsEveryOneAndAHalfSecondsAndStopsAtTheEnd) {
    // With nothing selected, play starts at row 0; with a selection it starts at that row, as the
    // second half of this test relies on.
    t.list().clearSelection();
    t.Press(1027);
    EXPECT_TRUE(t.dialog->AutoPlaying());
    EXPECT_EQ(t.SelectedLine(), kFiveLines[0]);
    EXPECT_EQ(t.board().ShownPosition(), 0);
    t.clock.advance(1499);
    EXPECT_EQ(t.board().ShownPosition(), 0);
    t.clock.advance(1);
    EXPECT_EQ(t.board().ShownPosition(), 1);
    // One step is already done at 1500, so four more periods reach row 5. Reaching the last row
    // does not end play: that takes a further tick that finds no next row.
    t.clock.advance(4 * 1500);
    EXPECT_EQ(t.board().ShownPosition(), 5);
    EXPECT_TRUE(t.dialog->AutoPlaying());
    t.clock.advance(1500); // no next line: it stops
    EXPECT_FALSE(t.dialog->AutoPlaying());
    EXPECT_FALSE(t.clock.isActive(*t.dialog, 1));
    EXPECT_EQ(t.SelectedLine(), kFiveLines.back());

    // The next press starts again (from the line selected); a press while running stops it.
    t.ClickLine(2);
    t.Press(1027);
    t.clock.advance(1500);
    EXPECT_EQ(t.board().ShownPosition(), 3);
    t.Press(1027);
    EXPECT_FALSE(t.dialog->AutoPlaying());
    t.clock.advance(3000);
    EXPECT_EQ(t.board().ShownPosition(), 3);
}

TEST_F(StudyDialog, RefreshDiscardsStudyMovesAndTakesTheTablesNewMoves) {
    t.ClickLine(1);
    t.ClickSquare(18);
    t.ClickSquare(22);
    ASSERT_EQ(t.Lines().size(), 3);
    // Five moves leave side 1 to move at the table, so Play accepts 18-22. In the study the same
    // move stood in row 2; after the refresh it is row 6.
    t.table.Play(18, 22);           // the table moves on: black's third move
    EXPECT_EQ(t.Lines().size(), 3); // the study does not follow by itself
    t.Press(1020);
    QStringList expected = kFiveLines;
    expected << "3.  18--22";
    EXPECT_EQ(t.Lines(), expected);
    EXPECT_EQ(t.SelectedLine(), expected.back());
    EXPECT_EQ(t.board().GetPosition().Current(), t.table.diagram.Current());
    EXPECT_EQ(t.board().GetPosition().Notation(), t.table.diagram.Notation());
}

TEST_F(StudyDialog, RotatingTurnsTheBoardForTheNextSeat) {
    // Half a turn puts square n where 51 - n was, so square 50 lands on this pixel, and one
    // recorded point checks both the turn and the turn back.
    const QPoint before = t.board().SquareCentre(1);
    t.Press(1019);
    EXPECT_EQ(t.board().ViewerSeat(), 1);
    EXPECT_EQ(t.board().ViewerSide(), 1);
    EXPECT_EQ(t.board().SquareCentre(50), before);
    // Clicks follow the turned board: the fifth move again, at the turned pixels.
    t.ClickLine(4);
    // ClickSquare asks the board for the centre at the time of the click, so it follows the
    // rotation. Row 4 is the position before 37--32, and playing that move again recreates row 5.
    t.ClickSquare(37);
    EXPECT_TRUE(t.board().HasSelection());
    t.ClickSquare(32);
    EXPECT_EQ(t.SelectedLine(), "3.  37--32");
    t.Press(1019);
    EXPECT_EQ(t.board().ViewerSide(), 0);
    EXPECT_EQ(t.board().SquareCentre(1), before);
}

TEST_F(StudyDialog, TheDialogIsPlacedAndSizedByTheBoard) {
    // 10x10: board 354 x 354 at (10, 10) in the dialog.
    EXPECT_EQ(t.dialog->size(), QSize(354 + 260, 354 + 50));
    // With the 1280 x 1024 size passed by the fixture this is (286, 330).
    EXPECT_EQ(t.dialog->pos(), QPoint((1280 - 2 * 354) / 2, (1024 - 354 - 10) / 2));
    EXPECT_EQ(t.board().geometry(), QRect(10, 10, 354, 354));
    EXPECT_EQ(t.board().parentWidget(), t.dialog.data());
    EXPECT_EQ(t.board().objectName(), "104");
    QWidget* panel = t.dialog->findChild<QWidget*>("103", Qt::FindDirectChildrenOnly);
    ASSERT_NE(panel, nullptr);
    EXPECT_FALSE(panel->isVisible());
    EXPECT_EQ(t.dialog->List()->objectName(), "1018");
}

TEST_F(StudyDialog, CloseEndsTheDialog) {
    t.Press(1027);
    t.Press(1);
    // No event loop runs here, so the posted deletion has to be delivered by hand; after that the
    // QPointer reads null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(t.dialog.isNull());
    t.clock.advance(3000); // its timer went with it

    t.Open(); // Escape closes a study as "关闭" does
    QTest::keyClick(&t.list(), Qt::Key_Escape);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(t.dialog.isNull());
}

TEST_F(StudyDialog, TheCopiedLineImportsBackToTheSameMoves) {
    // Three study moves are played, then row 2 is selected, so 31--27 must stay out of the copied
    // text; the import below finds two moves.
    t.ClickLine(1);
    t.ClickSquare(18);
    t.ClickSquare(22);
    t.ClickSquare(31);
    t.ClickSquare(27);
    t.ClickLine(2); // 32--28 18--22: the line up to the selected move
    // The clipboard outlives a single test, so it is emptied first; otherwise text from an earlier
    // copy could satisfy the checks.
    QApplication::clipboard()->clear();
    QTest::keyClick(&t.list(), Qt::Key_C, Qt::ControlModifier);
    const QString pdn = QApplication::clipboard()->text();
    ASSERT_FALSE(pdn.isEmpty());
    EXPECT_TRUE(pdn.contains("[GameType \"20\"]")) << pdn.toStdString();
    // The players by their sides, and the day, as the table knows them.
    EXPECT_TRUE(pdn.contains("[White \"白方棋手\"]")) << pdn.toStdString();
    EXPECT_TRUE(pdn.contains("[Black \"黑方棋手\"]")) << pdn.toStdString();
    EXPECT_TRUE(pdn.contains("[Date \"2026.12.19\"]")) << pdn.toStdString();
    // The context menu's entry copies the same text.
    QApplication::clipboard()->clear();
    ASSERT_TRUE(t.list().actions().contains(t.dialog->CopyAction()));
    t.dialog->CopyAction()->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(), pdn);

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile file(dir.filePath("line.pdn"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(pdn.toUtf8());
    file.close();
    QProcess tool;
    // A separate process turns the PDN text into a record file, which is read back here. The text
    // file had to be closed first so that its content is flushed to disk for that process.
    tool.start(TAVLERO_PDN_TOOL, {"import", dir.filePath("line.pdn"), dir.filePath("line.dra")});
    ASSERT_TRUE(tool.waitForFinished(30000));
    ASSERT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
    const RecordResult<GameRecord> read = ReadRecordFile(dir.filePath("line.dra"));
    ASSERT_TRUE(read);
    const GameRecord& record = *read;
    const auto& study = t.board().GetPosition().Moves();
    ASSERT_EQ(record.moves.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(record.moves[i].from, study[i].from) << i;
        EXPECT_EQ(record.moves[i].to, study[i].to) << i;
        EXPECT_EQ(record.moves[i].routeIndex, study[i].routeIndex) << i;
    }
}

TEST(StudyDialogSmall, EightByEightIsThreeHundredSixtyTwoSquareWithFortyTwoPixelSquares) {
    // Subtype 2 is the 8x8 board, so this test builds its own fixture. Its table moves must come
    // before Open to be listed.
    StudyFixture t(2);
    t.table.Play(22, 18);
    t.table.Play(11, 15);
    t.Open();
    EXPECT_EQ(t.board().size(), QSize(362, 362));
    EXPECT_EQ(t.board().Geometry().squareWidth, 42);
    // Playable squares alternate with light ones, so neighbours in a row are 2 x 42 = 84 pixels
    // apart.
    EXPECT_EQ(t.board().SquareCentre(1) - t.board().SquareCentre(2), QPoint(-84, 0));
    EXPECT_EQ(t.dialog->size(), QSize(362 + 260, 362 + 50));
    EXPECT_EQ(t.Lines(), (QStringList{"========", "1.  22--18", "1.  11--15"}));
    t.ClickLine(1);
    t.ClickSquare(9);
    t.ClickSquare(13);
    EXPECT_EQ(t.Lines(), (QStringList{"========", "1.  22--18", "1.  9--13"}));
    QTest::keyClick(&t.list(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_TRUE(QApplication::clipboard()->text().contains("[GameType \"26\"]"));
}

TEST(StudyLinePdn, RefusesAStudyWithoutAStartAndCutsAtTheMovesItHas) {
    // No game was started on this diagram, so there is no start position to export. TableGame
    // starts one in its constructor.
    CDraughtsDiagram none(Dimension10x10());
    EXPECT_FALSE(StudyLinePdn(none, 0, 0).has_value());
    TableGame game(1);
    game.Play(32, 28);
    // Nine moves are asked for and one exists, so the export ends after it. The PDN text has 32-28
    // with one hyphen, while the list's rows use two.
    const auto all = StudyLinePdn(game.diagram, 9, 0);
    ASSERT_TRUE(all.has_value());
    EXPECT_NE(all->find("32-28"), std::string::npos);
    const auto start = StudyLinePdn(game.diagram, 0, 0);
    ASSERT_TRUE(start.has_value());
    EXPECT_EQ(start->find("32-28"), std::string::npos);
}

} // namespace
} // namespace tavlero::test
