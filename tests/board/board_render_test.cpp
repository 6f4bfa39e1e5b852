// What the board paints: the move animation frame by frame on virtual time, and pictures of the board
// for people to look at (written when TAVLERO_BOARD_SHOTS names a folder).
#include "board_fixture.h"
#include "table/board/board_show_elements.h"

#include <QDir>
#include <QListWidget>
#include <QPainter>
#include <gtest/gtest.h>

namespace tavlero::test {
namespace {

void Save(const QString& name, const QImage& image) {
    const QString folder = qEnvironmentVariable("TAVLERO_BOARD_SHOTS");
    if (folder.isEmpty()) {
        return;
    }
    QDir().mkpath(folder);
    EXPECT_TRUE(image.save(folder + "/" + name + ".png")) << name.toStdString();
}

QString ShotName(const BoardCase& c, const char* what) {
    return QString::fromStdString(CaseName(c)) + "_" + what;
}

class BoardRender : public ::testing::TestWithParam<BoardCase> {
protected:
    BoardTable t{GetParam()};
    bool tenByTen() const { return GetParam().subtype != 2; }

    QColor PieceColour(std::uint8_t code) {
        const QImage cell = t.panel->Style().GetPieceElements()->PieceCell(code);
        return cell.pixelColor(cell.width() / 2, cell.height() / 2);
    }
    QColor Background(QPoint at) {
        const CSkinManager& skin = t.env.skin();
        return skin.m_bmpBack.pixelColor(at + skin.chessboardrect.ToQRect().topLeft());
    }
    QColor Shown(int square) { return At(t.board().LastFrame(), t.Pixel(square)); }
};

TEST_P(BoardRender, TheCapturedStayWhileThePieceMovesThenGoOneAfterAnother) {
    // A man takes two men: two segments, two captured pieces.
    const auto [fen, from, via, to, first, second] = tenByTen()
                                                         ? std::tuple{"W:W28,45:B23,13,40", 28, 19, 8, 23, 13}
                                                         : std::tuple{"W:W23,28:B19,11,5", 23, 16, 7, 19, 11};
    t.BeginGame(t.seats.localSeat);
    t.SetPosition(t.Scenario(fen), t.Side(0));
    QApplication::processEvents();
    const std::uint8_t mover = t.board().GetPosition().Current()[t.Sq(from)];
    const std::uint8_t taken = t.board().GetPosition().Current()[t.Sq(first)];
    ASSERT_NE(mover, kEmpty);
    ASSERT_NE(taken, kEmpty);

    t.Relay(t.Sq(from), t.Sq(to), t.Side(0));
    ASSERT_TRUE(t.board().Animation().Running());
    EXPECT_EQ(t.board().Animation().RouteSquares(), (std::vector<int>{t.Sq(from), t.Sq(via), t.Sq(to)}));

    std::vector<QImage> frames;
    std::vector<QPoint> moverAt;
    for (int tick = 0; tick < 60 && t.board().Animation().Running(); ++tick) {
        const int painted = t.board().FramesPainted();
        moverAt.push_back(t.board().Animation().DrawnPosition());
        t.Frame();
        ASSERT_EQ(t.board().FramesPainted(), painted + 1) << "a frame per timer tick";
        frames.push_back(t.board().LastFrame());
    }
    ASSERT_FALSE(t.board().Animation().Running());
    EXPECT_TRUE(t.board().RepaintPending()) << "the last step asks for one more frame";
    // 8 frames per segment and one on the target; the first captured piece is gone 5 frames later,
    // the second 4 frames after that, and that is the last frame.
    EXPECT_EQ(frames.size(), 8u * 2 + 5 + 4 + 1);

    // While the piece moves both captured pieces are on the board, unchanged (where the moving piece
    // does not pass over them).
    const int pieceSize = t.env.skin().piecesize.cx;
    for (std::size_t f = 0; f <= 16; ++f) {
        for (const int square : {t.Sq(first), t.Sq(second)}) {
            if ((moverAt[f] - t.Pixel(square)).manhattanLength() > 2 * pieceSize) {
                EXPECT_TRUE(Near(At(frames[f], t.Pixel(square)), PieceColour(taken))) << "frame " << f;
            }
        }
    }
    // Mid-way the moving piece is on the square between.
    EXPECT_TRUE(Near(At(frames[7], t.Pixel(t.Sq(via))), PieceColour(mover)));
    // Each captured piece is gone from some frame on; the second four frames after the first.
    const auto goneFrom = [&](int square) {
        for (std::size_t f = 0; f < frames.size(); ++f) {
            if (Near(At(frames[f], t.Pixel(square)), Background(t.Pixel(square)))) {
                return static_cast<int>(f);
            }
        }
        return -1;
    };
    EXPECT_EQ(goneFrom(t.Sq(first)), 8 * 2 + 5);
    EXPECT_EQ(goneFrom(t.Sq(second)), 8 * 2 + 5 + 4);

    // That frame shows the position itself, with the piece at the centre of its target square.
    t.Flush();
    EXPECT_TRUE(Near(Shown(t.Sq(to)), PieceColour(mover)));
    EXPECT_TRUE(Near(Shown(t.Sq(from)), Background(t.Pixel(t.Sq(from))), 40))
        << "only the move frame is left there";
    EXPECT_TRUE(Near(Shown(t.Sq(first)), Background(t.Pixel(t.Sq(first)))));

    const int painted = t.board().FramesPainted();
    t.Frame();
    t.Frame();
    EXPECT_EQ(t.board().FramesPainted(), painted) << "an idle board is not repainted by the timer";
}

TEST_P(BoardRender, AManCrownedByItsMoveShowsAsAKingOnceTheAnimationEnds) {
    const auto [fen, from, to] =
        tenByTen() ? std::tuple{"W:W15:B10,40", 15, 4} : std::tuple{"W:W12:B8,20", 12, 3};
    t.BeginGame(t.seats.localSeat);
    t.SetPosition(t.Scenario(fen), t.Side(0));
    const std::uint8_t man = t.board().GetPosition().Current()[t.Sq(from)];
    t.Relay(t.Sq(from), t.Sq(to), t.Side(0));
    for (int tick = 0; tick < 40 && t.board().Animation().Running(); ++tick) {
        t.Frame();
    }
    // The animation moves the piece as it was.
    EXPECT_TRUE(Near(Shown(t.Sq(to)), PieceColour(man)));
    t.Flush();
    const std::uint8_t king = t.board().GetPosition().Current()[t.Sq(to)];
    ASSERT_TRUE(IsKing(king));
    ASSERT_FALSE(Near(PieceColour(king), PieceColour(man)));
    EXPECT_TRUE(Near(Shown(t.Sq(to)), PieceColour(king)));
}

TEST_P(BoardRender, PicturesOfTheStartTheAnimationAndTheRoutePreview) {
    const BoardCase c = GetParam();
    t.env.settings().shownumber = 1;
    t.BeginGame(t.seats.localSeat);
    t.SetPosition(t.Scenario(tenByTen() ? "W:W31-50:B1-20" : "W:W21-32:B1-12"), t.Side(0));
    const int selected = t.Sq(t.S() - t.S() * 2 / 5 + 2);
    t.board().SelectPiece(t.dim().SquareToPoint(selected));
    t.board().repaint();
    const QImage start = t.board().grab().toImage();
    Save(ShotName(c, "start"), start);
    // The frame around the selected piece is this board's: as wide as its squares, with its corner
    // drawn on the square's corner.
    const QImage& moveFrame = t.panel->Style().GetPieceElements()->MoveFrameImage();
    ASSERT_EQ(moveFrame.size(), QSize(t.board().Geometry().squareWidth, t.board().Geometry().squareHeight));
    int corner = 0;
    while (corner < moveFrame.width() / 2 && qAlpha(moveFrame.pixel(corner, corner)) < 255) {
        ++corner;
    }
    ASSERT_LT(corner, moveFrame.width() / 2) << "the frame has no opaque corner";
    const QPoint squareCorner = t.Pixel(selected) - QPoint(moveFrame.width() / 2, moveFrame.height() / 2);
    EXPECT_TRUE(Near(At(start, squareCorner + QPoint(corner, corner)), moveFrame.pixelColor(corner, corner), 8));
    // Every piece is where the board says its square is, and square 1 carries its number in white.
    const Snapshot& position = t.board().GetPosition().Current();
    for (int n = 1; n <= t.S(); ++n) {
        if (position[n] != kEmpty) {
            ASSERT_TRUE(Near(At(start, t.Pixel(n)), PieceColour(position[n]))) << n;
        }
    }
    const int empty = t.S() / 2; // in the middle rows
    const QPoint numberAt = t.Pixel(empty) + QPoint(t.board().Geometry().squareWidth / 2 - 12,
                                                    t.board().Geometry().squareHeight / 2 - 12);
    int white = 0;
    for (int y = 0; y < 12; ++y) {
        for (int x = 0; x < 12; ++x) {
            white += Near(At(start, numberAt + QPoint(x, y)), Qt::white, 40) ? 1 : 0;
        }
    }
    EXPECT_GT(white, 3) << "the number of square " << empty;

    // Mid-animation: a king's long capture.
    const auto [fen, from, to] =
        tenByTen() ? std::tuple{"W:WK5:B28,41,12", 5, 46} : std::tuple{"W:WK4:B15,25,5", 4, 29};
    t.SetPosition(t.Scenario(fen), t.Side(0));
    t.Relay(t.Sq(from), t.Sq(to), t.Side(0));
    for (int i = 0; i < 11; ++i) {
        t.Frame();
    }
    Save(ShotName(c, "animation"), t.board().LastFrame());
    // The captured pieces fading: the first nearly gone, the second still whole.
    for (int i = 11; i < 8 * 2 + 4; ++i) {
        t.Frame();
    }
    Save(ShotName(c, "fading"), t.board().LastFrame());

    // The route preview while the route choice is open.
    for (int i = 0; i < 40 && t.board().Animation().Running(); ++i) {
        t.Frame();
    }
    t.BeginGame(t.seats.localSeat);
    t.SetPosition(t.Scenario(fen), t.Side(0));
    t.prompter.onModal = [&](platform::ModalDialog& modal) {
        auto& dialog = dynamic_cast<CPromoteDlg&>(modal);
        dialog.Select(1);
        dialog.show();
        QApplication::processEvents();
        const QImage board = t.board().grab().toImage();
        const QImage box = dialog.grab().toImage();
        // The preview line runs through the middle of the route.
        const std::vector<int>& route = t.board().RoutePreview();
        ASSERT_EQ(route.size(), 3u);
        const QPoint mid = (t.Pixel(route[0]) + t.Pixel(route[1])) / 2;
        EXPECT_TRUE(Near(At(board, mid), QColor(140, 240, 43), 40)) << "the preview line";
        QImage both(board.width() + box.width() + 20, std::max(board.height(), box.height()),
                    QImage::Format_ARGB32_Premultiplied);
        both.fill(QColor(60, 60, 60));
        QPainter p(&both);
        p.drawImage(0, 0, board);
        p.drawImage(board.width() + 20, 0, box);
        p.end();
        Save(ShotName(c, "route_preview"), both);
    };
    t.ClickSquare(t.Sq(from));
    t.ClickSquare(t.Sq(to));
    EXPECT_EQ(t.SentMoves().back().routeIndex, 1);
}

INSTANTIATE_TEST_SUITE_P(Board, BoardRender,
                         ::testing::Values(BoardCase{1, 0}, BoardCase{1, 1}, BoardCase{2, 0},
                                           BoardCase{2, 1}),
                         [](const auto& info) { return CaseName(info.param); });

} // namespace
} // namespace tavlero::test
