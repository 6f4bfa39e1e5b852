#include "table/board/draughts_board.h"

#include "skin/settings.h"
#include "skin/skin_draw.h"
#include "skin/skin_manager.h"

#include <QPaintEvent>
#include <QPainter>

namespace tavlero {

namespace {

constexpr int kNumberInset = 12;

// The board font: height 12, width 6, weight 500, the default character set.
QFont BoardFont() {
    QFont font(QString::fromUtf8("宋体"));
    font.setPixelSize(12);
    font.setWeight(QFont::Medium);
    return font;
}

} // namespace

CDraughtsBoard::CDraughtsBoard(TableContext& table, CTableModel& model, const CGameStyle& style,
                               BoardPorts ports, QWidget* parent)
    : CBaseBoard(table, model, style, ports, parent), m_boardFont(BoardFont()) {}

CBasePoint CDraughtsBoard::MapToView(int bottomSide, int viewerSide, CBasePoint p) const {
    return tavlero::MapToView(bottomSide, viewerSide, p, Columns(), Rows());
}

void CDraughtsBoard::DrawBackground(QPainter& painter) {
    const CSkinManager& skin = m_ports.skin;
    const QRect all(QPoint(0, 0), BoardSize());
    if (skin.m_bmpBack.isNull()) {
        painter.fillRect(all, QColor(120, 84, 50));
        return;
    }
    // The board is part of the table background: the part under the board rectangle makes the window
    // look transparent.
    DrawBitmapPart(painter, all, skin.m_bmpBack, skin.chessboardrect.ToQRect());
}

void CDraughtsBoard::DrawSquareNumbers(QPainter& painter) {
    const int w = Geometry().squareWidth;
    const int h = Geometry().squareHeight;
    const QFont previous = painter.font();
    painter.setFont(m_boardFont);
    painter.setPen(QColor(255, 255, 255));
    const int count = GetBoardDimension().GetSquareCount();
    for (int n = 1; n <= count; ++n) {
        const QPoint c = SquareCentre(n);
        const QRect box(c.x() + w / 2 - kNumberInset, c.y() + h / 2 - kNumberInset, 4 * kNumberInset,
                        kNumberInset);
        painter.drawText(box, Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip, QString::number(n));
    }
    painter.setFont(previous);
}

void CDraughtsBoard::DrawRoute(QPainter& painter) {
    std::vector<QPoint> centres;
    for (int square : RoutePreview()) {
        centres.push_back(SquareCentre(square));
    }
    DrawRoutePreview(painter, centres);
}

void CDraughtsBoard::DrawFrame(QPainter& painter) {
    BeginFrame();
    painter.fillRect(QRect(QPoint(0, 0), BoardSize()), Qt::black);
    DrawBackground(painter);
    DrawMarks(painter);
    DrawInputMarks(painter);
    if (m_ports.settings.shownumber != 0) {
        DrawSquareNumbers(painter);
    }
    DrawPieces(painter);
    DrawRoute(painter);
}

QImage CDraughtsBoard::RenderFrame() {
    QImage frame(BoardSize().expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&frame);
    DrawFrame(painter);
    return frame;
}

void CDraughtsBoard::paintEvent(QPaintEvent*) {
    ++m_frames;
    if (m_keepFrames) {
        m_lastFrame = RenderFrame();
        QPainter(this).drawImage(0, 0, m_lastFrame);
        return;
    }
    QPainter painter(this);
    // On a scaled screen the window's buffer has more pixels than the skin's pictures: they are
    // resampled smoothly into it, and the marks and routes are drawn at the buffer's own pixels.
    if (devicePixelRatioF() != 1.0) {
        painter.setRenderHints(QPainter::SmoothPixmapTransform | QPainter::Antialiasing);
    }
    DrawFrame(painter);
}

} // namespace tavlero
