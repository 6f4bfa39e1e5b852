// A PDN collection opened in the study dialog: its games of the board in a list, each stepped
// through from its own start, a set-up position included; a file with none of them says why.

#include "rules/fen.h"
#include "study/dialog_manual.h"
#include "tests/study/study_fixture.h"
#include "tests/support/scripted_prompter.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace tavlero::test {
namespace {

// Of these four games the first two can be listed: one from the opening and one from its own FEN
// position. The third is left out by game type 26, the 8x8 board, and the last by 31-22, which
// takes a man two rows without a capture. Games with no GameType tag count as 10x10 here.
constexpr const char* kCollection = "[White \"Ann\"]\n[Black \"Bob\"]\n[Event \"Club\"]\n"
                                    "1. 32-28 18-23 2. 33-29 23x32 3. 37x28 2-0\n\n"
                                    "[White \"Study\"]\n[FEN \"W:W31,29,K15:B14,13,12,9\"]\n1. 15x4 *\n\n"
                                    "[GameType \"26\"]\n1. c3-d4 *\n\n"
                                    "[White \"Cid\"]\n1. 31-22 *\n";

class StudyCollectionTest : public ::testing::Test {
protected:
    CDialogManual& Open() {
        // The dialog is built here and not by StudyFixture::Open, whose services carry no
        // prompter. Storing it in the fixture's pointer below lets helpers such as Lines and board
        // act on it.
        const StudyServices services{fixture.clock, fixture.sound,  fixture.settings,
                                     fixture.skin,  fixture.routes, &prompter};
        fixture.dialog = new CDialogManual(fixture.table.diagram, TwoSeats(1), services, QSize(1280, 1024),
                                           &fixture.owner);
        fixture.dialog->show();
        return *fixture.dialog;
    }
    QString Write(const char* name, const char* text) {
        const QString path = dir.filePath(name);
        QFile file(path);
        // A fatal ASSERT cannot be used in a function that returns a value. The file is closed,
        // and so flushed, when it goes out of scope, before the caller uses the path.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
        return path;
    }
    const Snapshot& Shown() { return fixture.board().GetPosition().Current(); }

    StudyFixture fixture;
    ScriptedPrompter prompter;
    QTemporaryDir dir;
};

TEST_F(StudyCollectionTest, TheGamesOfTheBoardAreListedAndEachIsSteppedFromItsStart) {
    CDialogManual& dialog = Open();
    ASSERT_NE(dialog.OpenAction(), nullptr);
    // The answer has to be set before the trigger, since the dialog asks for the path while the
    // action runs.
    prompter.answerPath(Write("club.pdn", kCollection));
    dialog.OpenAction()->trigger();
    ASSERT_EQ(prompter.prompts().size(), 1u);
    EXPECT_EQ(prompter.prompts()[0].kind, Prompt::Kind::OpenFile);

    ASSERT_NE(dialog.Games(), nullptr);
    ASSERT_EQ(dialog.Games()->count(), 2) << "the 8x8 game and the illegal one are left out";
    EXPECT_EQ(dialog.Games()->itemText(0), "1. Ann - Bob, Club");
    // The missing Black tag shows as a question mark, and the missing Event leaves out the comma
    // and what follows it.
    EXPECT_EQ(dialog.Games()->itemText(1), "2. Study - ?");

    // The first game, from the opening: a line per move, the start shown.
    EXPECT_EQ(fixture.Lines().size(), 6);
    EXPECT_EQ(fixture.Lines()[1], CDialogManual::LineText(1, "32--28"));
    // A collection game opens at its start, unlike a study of the table's game, which opens at its
    // last move.
    EXPECT_EQ(dialog.SelectedValue(), 0);
    Snapshot opening;
    Dimension10x10().SetInitialPosition(opening);
    EXPECT_EQ(Shown(), opening);
    TableGame played(1);
    for (const auto& [from, to] : {std::pair{32, 28}, {18, 23}, {33, 29}, {23, 32}, {37, 28}}) {
        played.Play(from, to);
    }
    // The same moves replayed by the table's rules give the expected positions. There are six
    // positions but five notations, so row k uses Notation()[k - 1] and row 0 the start text.
    for (int k = 0; k <= 5; ++k) {
        EXPECT_EQ(dialog.SelectedValue(), k);
        EXPECT_EQ(Shown(), played.diagram.History()[static_cast<std::size_t>(k)]) << k;
        EXPECT_EQ(fixture.Lines()[k], k == 0 ? QString::fromUtf8(kStudyStartLine)
                                             : CDialogManual::LineText(k, played.diagram.Notation()[k - 1]));
        dialog.OnNext();
    }

    // The study: its own set-up first, then the king's capture.
    dialog.Games()->setCurrentIndex(1);
    EXPECT_EQ(fixture.Lines().size(), 2);
    const auto setUp = ParseFen("W:W31,29,K15:B14,13,12,9", Dimension10x10());
    ASSERT_TRUE(setUp);
    EXPECT_EQ(Shown(), setUp->board);
    dialog.OnNext();
    EXPECT_TRUE(IsKing(Shown()[4]));
    EXPECT_EQ(Shown()[15], 0);
}

TEST_F(StudyCollectionTest, AFileWithoutAGameOfThisBoardSaysWhyAndChangesNothing) {
    CDialogManual& dialog = Open();
    const QStringList before = fixture.Lines();
    EXPECT_FALSE(dialog.OpenCollection(Write("small.pdn", "[GameType \"26\"]\n1. c3-d4 *\n")));
    EXPECT_EQ(dialog.Games(), nullptr);
    EXPECT_EQ(fixture.Lines(), before);
    ASSERT_EQ(prompter.texts().size(), 1);
    EXPECT_EQ(prompter.texts()[0], "\"26\": game type is not played here (only 20 and 26)");

    // Cancelling the chooser opens nothing and says nothing.
    prompter.clear();
    // No path is set this time, which acts as a cancelled chooser. The prompter was cleared first,
    // so its count of texts starts from zero.
    dialog.OpenAction()->trigger();
    EXPECT_EQ(prompter.texts().size(), 0);
    EXPECT_EQ(dialog.Games(), nullptr);
}

} // namespace
} // namespace tavlero::test
