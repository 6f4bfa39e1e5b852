// The study dialog as it is drawn, for both board sizes: the pictures are kept in the build folder to be
// looked at, and the test checks the places that matter.

#include "platform/media/resources.h"
#include "tests/study/study_fixture.h"

#include <QDir>
#include <QImage>
#include <gtest/gtest.h>

namespace tavlero::test {
namespace {

struct PictureCase {
    std::int16_t subtype;
    int from, to;  // a move at the table, so there is a last-move mark after a study move
    int studyFrom; // then, on the study board, the reply's piece selected for its target marks
    const char* name;
};

class StudyPictures : public ::testing::TestWithParam<PictureCase> {};

TEST_P(StudyPictures, BoardPiecesMarksAndPatternAreDrawn) {
    const PictureCase c = GetParam();
    StudyFixture t(c.subtype);
    t.settings.shownumber = 1;
    t.table.Play(c.from, c.to);
    t.Open();
    t.ClickLine(0);
    t.ClickSquare(c.from);
    t.ClickSquare(c.to); // the same move made on the study board: its squares carry the last-move mark
    t.ClickSquare(c.studyFrom);
    ASSERT_FALSE(t.board().TargetMarks().empty());

    const QImage frame = t.board().RenderFrame();
    const QImage picture = t.dialog->grab().toImage();
    QDir().mkpath(TAVLERO_PICTURES_DIR);
    ASSERT_TRUE(picture.save(QString(TAVLERO_PICTURES_DIR) + c.name + ".png"));
    ASSERT_TRUE(frame.save(QString(TAVLERO_PICTURES_DIR) + c.name + "_board.png"));

    const StudyGeometry& g = t.board().Geometry();
    EXPECT_EQ(frame.size(), g.boardSize);
    ASSERT_FALSE(t.board().BoardImage().isNull());
    ASSERT_FALSE(t.board().PieceImage().isNull());
    EXPECT_EQ(t.board().PieceImage().width(), 4 * g.pieceSize);

    // The outline of the last move's squares, 2 pixels wide on the edge of the piece's square (seen at
    // a corner, which the round piece leaves free), and of the selected piece's targets.
    const QPoint to = t.board().SquareCentre(c.to);
    const int half = g.pieceSize / 2;
    const QPoint corner = to - QPoint(half, half);
    EXPECT_EQ(QColor(frame.pixel(corner)), QColor(255, 80, 0));
    EXPECT_EQ(QColor(frame.pixel(corner + QPoint(1, 1))), QColor(255, 80, 0));
    EXPECT_NE(QColor(frame.pixel(corner + QPoint(2, 2))), QColor(255, 80, 0));
    const QPoint target = t.board().SquareCentre(t.board().TargetMarks().front());
    EXPECT_EQ(QColor(frame.pixel(target.x() - half, target.y())), QColor(0, 200, 80));

    // A piece's cell from the study piece strip sits on the moved piece's square, centred.
    const QImage cell = t.board().PieceImage().copy(0, 0, g.pieceSize, g.pieceSize);
    EXPECT_EQ(frame.pixel(to), cell.pixel(half, half));
    // An empty dark square shows the study board's own background, stretched to the board.
    const QPoint empty = t.board().SquareCentre(c.from);
    const QImage back = t.board().BoardImage().scaled(g.boardSize);
    EXPECT_EQ(QColor(frame.pixel(empty - QPoint(4, 4))).rgb(),
              QColor(back.pixel(empty - QPoint(4, 4))).rgb());

    // The board is at (10, 10) in the dialog, and the dialog's margin is the pattern of bitmap 149.
    EXPECT_EQ(picture.pixel(QPoint(10, 10) + corner), QColor(255, 80, 0).rgb());
    const QImage pattern = platform::Resources::Bitmap(149);
    ASSERT_FALSE(pattern.isNull());
    const QPoint margin(2, g.boardSize.height() + 30);
    EXPECT_EQ(picture.pixel(margin),
              pattern.pixel(margin.x() % pattern.width(), margin.y() % pattern.height()));
}

INSTANTIATE_TEST_SUITE_P(BothBoards, StudyPictures,
                         ::testing::Values(PictureCase{1, 32, 28, 19, "study_10x10"},
                                           PictureCase{2, 22, 18, 10, "study_8x8"}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace tavlero::test
