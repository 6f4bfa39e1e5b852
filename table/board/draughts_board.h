#pragma once
// The draughts board's painting: the table background under the board, the square marks, the square
// numbers, the pieces (or the move animation's frame), and the route the route choice previews. Frames
// are drawn straight into the window's buffer (which Qt already keeps), not into a bitmap of their own.

#include "table/board/base_board.h"

#include <QFont>
#include <QImage>

namespace tavlero {

class CDraughtsBoard : public CBaseBoard {
public:
    CDraughtsBoard(TableContext& table, CTableModel& model, const CGameStyle& style, BoardPorts ports,
                   QWidget* parent = nullptr);

    CBasePoint MapToView(int bottomSide, int viewerSide, CBasePoint p) const override;
    void DrawRoute(QPainter& painter) override;
    void DrawSquareNumbers(QPainter& painter) override;

    // Draws one frame into an image of the board size (and takes the animation's step, as a paint does).
    QImage RenderFrame();
    // Frames painted so far.
    int FramesPainted() const { return m_frames; }
    // For a caller that inspects what went to the window: from now on each paint is drawn into an image
    // kept as LastFrame() and copied to the window from there.
    void KeepFrames() { m_keepFrames = true; }
    const QImage& LastFrame() const { return m_lastFrame; }

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    void DrawBackground(QPainter& painter);
    void DrawFrame(QPainter& painter);

    QFont m_boardFont;
    int m_frames = 0;
    bool m_keepFrames = false;
    QImage m_lastFrame;
};

} // namespace tavlero
