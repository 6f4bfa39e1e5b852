/*
 * Paints the study board. paintEvent lets RenderFrame build a whole frame in an image and copies
 * it to the widget; the layers go background, marks, route, pieces and, if the settings ask,
 * numbers, later ones covering earlier ones. What is painted comes from the base class's state,
 * and SquareCentre places it, so a rotated view needs no other change here.
 */
#include "study/chn_chess_board_study.h"

#include "rules/board.h"
#include "skin/settings.h"
#include "skin/skin_draw.h"
#include "skin/skin_manager.h"

#include <QFile>
#include <QPaintEvent>
#include <QPainter>

namespace tavlero {

namespace {

const QColor kLastMoveMark(255, 80, 0);
const QColor kTargetMark(0, 200, 80);
const QColor kCursorMark(255, 220, 0);
constexpr int kMarkWidth = 2;
constexpr int kNumberInset = 10;
constexpr int kPieceCells = 4;

// A missing or unreadable file leaves the image empty, and an empty image is not drawn.
QImage LoadStudyImage(const std::string& path) {
    if (path.empty()) {
        return {};
    }
    const QImage image(QFile::decodeName(QByteArray::fromStdString(path)));
    // This is the format of the frame too, so drawing the image needs no conversion.
    return image.isNull() ? QImage() : image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

QFont BoardFont() {
    QFont font(QString::fromUtf8("宋体"));
    // A size in pixels, not points, keeps the numbers in proportion to the board at any screen
    // resolution.
    font.setPixelSize(12);
    font.setWeight(QFont::Medium);
    return font;
}

} // namespace

// The base constructor runs before the images are loaded and while MapToView is still pure, so it
// must not map squares or paint.
CChnChessBoardStudy::CChnChessBoardStudy(const StudyTableFacts& facts, const StudyServices& services,
                                         QWidget* parent)
    : CBaseBoardStudy(facts, services, parent), m_boardImage(LoadStudyImage(services.skin.studyboardback)),
      m_pieceImage(LoadStudyImage(services.skin.studypiece)), m_boardFont(BoardFont()) {}

CBasePoint CChnChessBoardStudy::MapToView(int bottomSide, int viewerSide, CBasePoint p) const {
    // The qualified name reaches the free function, which the member of the same name would
    // otherwise hide.
    return tavlero::MapToView(bottomSide, viewerSide, p, Geometry().lines, Geometry().lines);
}

void CChnChessBoardStudy::DrawMarks(QPainter& painter) {
    const int size = Geometry().pieceSize;
    painter.save();
    painter.setBrush(Qt::NoBrush);
    const auto outline = [&](const std::vector<int>& squares, const QColor& colour) {
        // A 2-pixel pen on a rectangle inset by one pixel keeps the outline inside the piece's square.
        painter.setPen(QPen(colour, kMarkWidth, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
        for (int square : squares) {
            const QPoint c = SquareCentre(square);
            // For a piece size of 40 and a centre at 100 the rectangle runs from 81 to 119, and
            // the pen covers 80 to 120.
            painter.drawRect(QRectF(c.x() - size / 2 + 1, c.y() - size / 2 + 1, size - 2, size - 2));
        }
    };
    outline(LastMoveMarks(), kLastMoveMark);
    outline(TargetMarks(), kTargetMark);
    // Drawn last, the cursor shows over a target mark on the same square, and only while the board
    // has the keyboard.
    if (hasFocus() && CursorSquare() != 0) {
        outline({CursorSquare()}, kCursorMark);
    }
    painter.restore();
}

void CChnChessBoardStudy::DrawRoute(QPainter& painter) {
    std::vector<QPoint> centres;
    for (int square : RoutePreview()) {
        centres.push_back(SquareCentre(square));
    }
    DrawRoutePreview(painter, centres);
}

void CChnChessBoardStudy::DrawPieces(QPainter& painter) {
    if (m_pieceImage.isNull()) {
        return;
    }
    // The image is a row of four equal cells: 160 pixels wide gives cells of 40, and index 2 is
    // cut from x 80. Cells are drawn unscaled, so a piece is centred only when its cell is as
    // large as pieceSize.
    const int cellWidth = m_pieceImage.width() / kPieceCells;
    const int half = Geometry().pieceSize / 2;
    const Snapshot& board = GetPosition().Current();
    const int count = GetPosition().GetDimensionInForce().GetSquareCount();
    for (int n = 1; n <= count; ++n) {
        const int cell = PieceIndex(board[n]);
        if (cell < 0) {
            continue;
        }
        // A dragged piece follows the pointer.
        const QPoint c = n == DraggedSquare() ? DragPosition() : SquareCentre(n);
        painter.drawImage(QPoint(c.x() - half, c.y() - half), m_pieceImage,
                          QRect(cell * cellWidth, 0, cellWidth, m_pieceImage.height()));
    }
}

void CChnChessBoardStudy::DrawSquareNumbers(QPainter& painter) {
    const int w = Geometry().squareWidth;
    const int h = Geometry().squareHeight;
    const QFont previous = painter.font();
    painter.setFont(m_boardFont);
    painter.setPen(QColor(255, 255, 255));
    const int count = GetPosition().GetDimensionInForce().GetSquareCount();
    for (int n = 1; n <= count; ++n) {
        const QPoint c = SquareCentre(n);
        // The number starts 10 pixels in from the square's bottom right corner: a centre at 100
        // and a width of 50 give 100 + 25 - 10 = 115.
        const QRect box(c.x() + w / 2 - kNumberInset, c.y() + h / 2 - kNumberInset, 4 * kNumberInset,
                        kNumberInset + 4);
        painter.drawText(box, Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip, QString::number(n));
    }
    painter.setFont(previous);
}

QImage CChnChessBoardStudy::RenderFrame() {
    QImage frame(Geometry().boardSize, QImage::Format_ARGB32_Premultiplied);
    // This plain colour is the background when the skin's board image could not be loaded.
    frame.fill(QColor(120, 84, 50));
    QPainter painter(&frame);
    if (!m_boardImage.isNull()) {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        // The image is stretched to the whole frame, whatever its own size.
        painter.drawImage(frame.rect(), m_boardImage);
    }
    DrawMarks(painter);
    DrawRoute(painter);
    DrawPieces(painter);
    if (m_services.settings.shownumber != 0) {
        DrawSquareNumbers(painter);
    }
    return frame;
}

void CChnChessBoardStudy::paintEvent(QPaintEvent*) {
    const QImage frame = RenderFrame();
    QPainter painter(this);
    painter.drawImage(0, 0, frame);
}

} // namespace tavlero
