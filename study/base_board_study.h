#pragma once
// The study board: a private board on which the moves of the table's game are read and varied. It has
// its own position model and move generator, so nothing done here reaches the table's game; clicks are
// taken at any time and follow the rules for the side whose turn it is on this board.
//
// The seats, the first-move seat, the bottom side and the seat count are taken once, when the board is
// made. The window keeps input and marks here; painting belongs to the draughts study board. Pieces are
// picked and dropped with two clicks, a drag, or the keyboard (arrows, Enter or Space, Esc), as on the
// table's board.

#include "model/board_cursor.h"
#include "model/board_selection.h"
#include "rules/diagram.h"
#include "rules/draughts_rules.h"
#include "rules/geometry.h"
#include "study/study_facts.h"
#include "study/study_geometry.h"
#include "study/study_services.h"

#include <QWidget>
#include <cstdint>
#include <string>
#include <vector>

class QPainter;

namespace tavlero {

inline constexpr int kStudyRefusedSound = 504;

// The dialog that shows the board hears of every move made on it, before the move enters the history.
class StudyMoveListener {
public:
    virtual void OnStudyMove(const std::string& notation) = 0;

protected:
    ~StudyMoveListener() = default;
};

class CBaseBoardStudy : public QWidget {
public:
    // A board at the starting position, nothing selected, no marks; hidden and without a parent until its
    // panel attaches it.
    CBaseBoardStudy(const StudyTableFacts& facts, const StudyServices& services, QWidget* parent = nullptr);
    ~CBaseBoardStudy() override;

    // --- The study board's operations ------------------------------------------------------------
    // Applies a move of the side to move on this board alone: the dialog is told, the position, notation
    // and record join the study's history, the other side's moves are generated and the turn passes.
    // False when the record is not a legal move here.
    virtual bool ApplyMove(const MoveRecord& record);
    virtual void DrawPieces(QPainter& painter) = 0;
    virtual void DrawMarks(QPainter& painter) = 0;
    virtual void DrawRoute(QPainter& painter) = 0;
    virtual void DrawSquareNumbers(QPainter& painter) = 0;
    virtual CDraughtsDiagram& GetPosition() { return m_diagram; }
    virtual const CDraughtsDiagram& GetPosition() const { return m_diagram; }
    virtual std::int16_t GetBottomSide() const { return m_facts.bottomSide; }
    virtual CBasePoint MapToView(int bottomSide, int viewerSide, CBasePoint p) const = 0;
    // The turn passes to the next seat.
    void AdvanceTurn();
    // The side the seat's player had when the board was made; -1 for a seat not in the list.
    std::int16_t SideOfSeat(std::int16_t seat) const;
    // The board is seen from the next seat.
    void Rotate();
    // Marks and selection cleared.
    void ResetBoard();
    bool IsMovablePiece(CBasePoint p) const;
    bool IsPlayableSquare(CBasePoint p) const;

    // --- Used by the study dialog --------------------------------------------------------------------
    void SetStudyDialog(StudyMoveListener* dialog) { m_dialog = dialog; }
    // Copies the moves, positions and notation of the table's game. A game on another board, or one
    // that has not even a start position, is not copied.
    void CopyGame(const CDraughtsDiagram& tableGame);
    // Position k of the history (0 the start) becomes current with the turn of the seat that moves there.
    void ShowHistoryPosition(int k);
    // The history position shown now; a study move is made from it.
    int ShownPosition() const { return m_shown; }
    // Moves after the shown position are forgotten.
    void ForgetMovesAfterShown() { m_diagram.KeepMoves(m_shown); }

    // --- State, for the painting and for tests --------------------------------------------------------
    const StudyGeometry& Geometry() const { return m_geometry; }
    const StudyTableFacts& Facts() const { return m_facts; }
    std::int16_t TurnSeat() const { return m_turnSeat; }
    std::int16_t ViewerSeat() const { return m_viewerSeat; }
    std::int16_t ViewerSide() const { return m_viewerSide; }
    // The side whose moves are generated now.
    int SideToMove() const { return NormalSide(SideOfSeat(m_turnSeat)); }
    const std::vector<int>& LastMoveMarks() const { return m_lastMoveMarks; }
    const std::vector<int>& SelectionMarks() const { return m_selection.SelectionMarks(); }
    const std::vector<int>& TargetMarks() const { return m_selection.TargetMarks(); }
    const std::vector<int>& RoutePreview() const { return m_routePreview; }
    bool HasSelection() const { return m_selection.HasSelection(); }
    // The piece being dragged (0 for none) and where the pointer holds it.
    int DraggedSquare() const { return m_selection.Dragging() ? m_selection.Selected() : 0; }
    QPoint DragPosition() const { return m_dragAt; }
    // The square under the keyboard cursor; 0 when it was never placed.
    int CursorSquare() const;
    const CDraughtsRules& Rules() const { return m_rules; }
    // The pixel centre of a square as the viewer sees it.
    QPoint SquareCentre(int square) const;
    // The board point under a pixel, turned back for the viewer.
    CBasePoint PointUnderPixel(int px, int py) const;
    int SquareOf(CBasePoint p) const;

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

    const StudyServices m_services;

private:
    static int NormalSide(int side) { return side == 0 ? 0 : 1; }
    void Pick(CBasePoint p);
    void Act(const BoardSelection::Result& result);
    void Hover(CBasePoint p);
    void MakeMove(int from, int to);
    void Refuse();
    void SetRoutePreview(const std::vector<int>& route);
    void GenerateForTurn();

    StudyTableFacts m_facts;
    StudyGeometry m_geometry;
    CDraughtsDiagram m_diagram;
    CDraughtsRules m_rules;
    std::int16_t m_turnSeat = 0;
    std::int16_t m_viewerSeat = 0;
    std::int16_t m_viewerSide = 0;
    int m_shown = 0;
    StudyMoveListener* m_dialog = nullptr;
    BoardSelection m_selection;
    BoardCursor m_cursor;
    QPoint m_dragAt;
    std::vector<int> m_lastMoveMarks;
    std::vector<int> m_routePreview;
};

} // namespace tavlero
