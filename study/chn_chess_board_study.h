#pragma once
// The draughts study board's painting: its own background and piece artwork, the last move and the
// targets outlined in two colours, the route the route choice previews, and the square numbers when the
// user wants them. Every frame is drawn off-screen and copied to the window in one piece.

#include "study/base_board_study.h"

#include <QFont>
#include <QImage>

namespace tavlero {

inline constexpr int kStudyBoardControlId = 104;

class CChnChessBoardStudy final : public CBaseBoardStudy {
public:
    CChnChessBoardStudy(const StudyTableFacts& facts, const StudyServices& services,
                        QWidget* parent = nullptr);

    CBasePoint MapToView(int bottomSide, int viewerSide, CBasePoint p) const override;
    void DrawPieces(QPainter& painter) override;
    void DrawMarks(QPainter& painter) override;
    void DrawRoute(QPainter& painter) override;
    void DrawSquareNumbers(QPainter& painter) override;

    // One frame of the board size, as a paint draws it.
    QImage RenderFrame();
    const QImage& BoardImage() const { return m_boardImage; }
    const QImage& PieceImage() const { return m_pieceImage; }

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    QImage m_boardImage; // skin studyboardback
    QImage m_pieceImage; // skin studypiece: four equal cells, man and king of side 0, then of side 1
    QFont m_boardFont;
};

} // namespace tavlero
