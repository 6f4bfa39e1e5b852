#pragma once
// The game board window: geometry, marks, mouse input and the move animation over the table model's
// position. It observes the model (marks, relayed moves, repaints) and sends it the local player's moves;
// it acts on no server message itself. Painting and the viewer rotation belong to the draughts board
// derived from it.
//
// Input takes two clicks (a movable piece of one's own, then one of its targets), a drag of the piece to a
// target, or the keyboard (arrows move a cursor over the playable squares, Enter or Space pick, Esc
// cancels, F turns the board). The move then goes to the model, which sends it, and input stays locked
// until the model sees the opponent's move come back. A move made while the opponent is to move is kept
// as a premove and sent the moment the opponent's move arrives, if it is legal then.

#include "model/board_cursor.h"
#include "model/board_selection.h"
#include "model/flow_ports.h"
#include "model/game_flow.h"
#include "model/premove.h"
#include "model/table_model.h"
#include "platform/messages.h"
#include "platform/timers.h"
#include "rules/draughts_rules.h"
#include "rules/geometry.h"
#include "table/board/board_animation.h"
#include "table/board/board_geometry.h"

#include <QSize>
#include <QWidget>
#include <cstdint>
#include <memory>
#include <vector>

class QMenu;
class QPainter;

namespace tavlero {

class CMessageRev;
class CBasePieceShowElements;
class CGameStyle;
class TableContext;
struct TableSettings;
class CSkinManager;
class CBitmapButtonShared;

// The rest of the table as the board and its game flow reach it.
struct BoardPorts {
    const SeatsPort& seats;
    OutgoingPort& outgoing;
    TablePort& table;
    DialogsPort& dialogs;
    // The settings file's values (whether the square numbers are drawn) and the skin record.
    const TableSettings& settings;
    const CSkinManager& skin;
    CBitmapButtonShared& buttons; // the route choice's button
};

inline constexpr int kBoardControlId = 102;
inline constexpr int kBoardTimerId = 1;
inline constexpr int kBoardTimerMs = 50;
inline constexpr int kRefusedClickSound = 504;

// Shown when one's own piece is clicked before both players have started.
inline constexpr const char* kNotStartedText = "提示：请双方都按“开始”按钮后方可进行游戏！";
inline constexpr const char* kNotStartedTitle = "国际跳棋";

class CBaseBoard : public QWidget, public platform::TimerReceiver {
public:
    // The style holds the drawing elements of the board and the pieces.
    CBaseBoard(TableContext& table, CTableModel& model, const CGameStyle& style, BoardPorts ports,
               QWidget* parent = nullptr);
    ~CBaseBoard() override;

    // --- The board's operations ------------------------------------------------------------------
    virtual bool IsMovablePiece(CBasePoint p) const;
    virtual void DrawPieces(QPainter& painter);
    virtual void DrawRoute(QPainter& painter);
    virtual void DrawMarks(QPainter& painter);
    virtual void DrawSquareNumbers(QPainter& painter);
    virtual std::int16_t GetBottomSide() const;
    virtual CDraughtsDiagram& GetPosition() const { return m_model.Diagram(); }
    virtual bool IsPlayableSquare(CBasePoint p) const;
    virtual QPoint BoardToPixel(CBasePoint p) const { return m_geometry.BoardToPixel(p); }
    virtual CBasePoint PixelToBoard(int x, int y) const { return m_geometry.PixelToBoard(x, y); }
    virtual CBasePoint MapToView(int bottomSide, int viewerSide, CBasePoint p) const = 0;
    // Counters back to the start of a game, every mark cleared, input unlocked.
    virtual void ResetBoard();
    virtual bool HasPieceAt(CBasePoint p) const;
    virtual const CBasePiece* GetPieceAt(CBasePoint p) const;
    // A server message handed to the board: it goes to the table model, which acts on it.
    virtual void OnGameMessage(const CMessageRev& message);
    virtual void FillPlayableSquares();

    void SelectPiece(CBasePoint p);
    // The local player's move from one square to another: the route choice when several routes lead
    // there, then the model sends it.
    void SendMove(int from, int to);

    // --- Input by the keyboard, the drag, the flip and the premove -------------------------------------
    // The board is seen from the other side (kept while the table lives).
    void Flip();
    bool Flipped() const { return m_flipped; }
    // The keyboard cursor, a point of the viewer's grid; a point off the grid when it was never placed.
    CBasePoint CursorPoint() const { return m_cursor.Point(); }
    // The square under the keyboard cursor; 0 when it was never placed.
    int CursorSquare() const;
    // The drag and the selection (or the premove) are given up.
    void CancelInput();
    bool Dragging() const { return m_selection.Dragging(); }
    QPoint DragPosition() const { return m_dragAt; }
    // The premove waiting for the local player's turn.
    const std::optional<Premove::Move>& WaitingPremove() const { return m_premove.Waiting(); }
    // The board's own menu: the flip.
    std::unique_ptr<QMenu> MakeContextMenu();
    // What a screen reader reads: the position, the last move, the square under the cursor, and the last
    // thing announced.
    QString PositionText() const;
    QString SquareText(int square) const;
    QString LastAnnouncement() const { return m_announcement; }
    // Tells a screen reader (a move, a request, a result).
    void Announce(const QString& text);

    // --- Set by the board panel's layout ---------------------------------------------------------
    void SetGeometry(const BoardGeometry& geometry) { m_geometry = geometry; }
    void SetBoardSize(QSize size) { m_boardSize = size; }
    const BoardGeometry& Geometry() const { return m_geometry; }
    QSize BoardSize() const { return m_boardSize; }
    int Columns() const { return m_columns; }
    int Rows() const { return m_rows; }

    // The pixel centre of a square as this viewer sees it.
    QPoint SquareCentre(int square) const;
    // The board point under a pixel of the window, turned back for the viewer (the click's point).
    CBasePoint PointUnderPixel(int x, int y) const;

    // The route the route choice shows on the board while it is open; empty for none.
    void SetRoutePreview(std::vector<int> route);
    const std::vector<int>& RoutePreview() const { return m_routePreview; }

    const std::vector<int>& LastMoveMarks() const { return m_lastMoveMarks; }
    const std::vector<int>& SelectionMarks() const { return m_selection.SelectionMarks(); }
    const std::vector<int>& TargetMarks() const { return m_selection.TargetMarks(); }
    const std::vector<int>& PlayableSquares() const { return m_playable; }
    bool HasSelection() const { return m_selection.HasSelection(); }
    CBasePoint SelectedPoint() const;
    const MoveAnimation& Animation() const { return m_animation; }
    bool MoveLock() const { return m_model.MoveLock(); }
    CTableModel& Model() { return m_model; }
    CGameFlow& Flow() { return m_model.Flow(); }
    CDraughtsRules& Rules() { return m_model.Rules(); }
    const Dimension& GetBoardDimension() const { return m_model.Diagram().GetDimensionInForce(); }

    // --- What the model's signals do to the board ------------------------------------------------
    void ResetMarks();
    void ClearSelection();
    void SetLastMove(std::optional<std::pair<int, int>> fromTo);
    void AnimateMove(const AppliedMove& move);
    void Repaint();

    // --- Window plumbing -------------------------------------------------------------------------
    // Asks for a repaint; the request stands until the next frame is painted.
    void Invalidate() {
        m_repaintPending = true;
        update();
    }
    bool RepaintPending() const { return m_repaintPending; }
    void onTimer(int id) override;

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    // The keyboard cursor's frame and the premove's squares.
    void DrawInputMarks(QPainter& painter);

    // The side the board is seen from: the local user's, or the bottom side in offline review.
    int ViewerSide() const;
    CBasePoint ViewPoint(CBasePoint p) const;
    int SquareOf(CBasePoint p) const;
    // Draws a piece's cell centred on a pixel; a fade counter of 1..4 draws it faded.
    void DrawPiece(QPainter& painter, std::uint8_t code, QPoint centre, int fadeCounter = 5) const;
    void DrawCentred(QPainter& painter, const QImage& image, QPoint centre) const;
    const CBasePieceShowElements* Elements() const;
    // A frame is being painted: what was asked for until now is in it.
    void BeginFrame() { m_repaintPending = false; }

    TableContext& m_table;
    BoardPorts m_ports;

private:
    // What a pick on the board may do now.
    enum class InputMode { kNone, kRefuse, kNotStarted, kPlay, kPremove };
    InputMode Mode() const;
    // The moves a pick may make now: the real ones, or the local side's for a premove.
    const CDraughtsRules& InputRules();
    void Click(int px, int py);
    void Pick(CBasePoint p);
    void Act(const BoardSelection::Result& result);
    void HoverSquare(CBasePoint p);
    void Hover(int px, int py);
    void MoveCursor(int dx, int dy);
    void PlaceCursor();
    // The opponent's move arrived: the premove goes out if it may.
    void PlayPremove();
    void AnnounceMove(const AppliedMove& move);
    // The game began or ended since the last look.
    void AnnouncePhase();
    void Refuse();
    bool OwnSide(std::uint8_t piece) const;

    CTableModel& m_model;
    const CGameStyle& m_style;
    BoardGeometry m_geometry;
    QSize m_boardSize;
    int m_columns;
    int m_rows;
    BoardSelection m_selection;
    BoardCursor m_cursor;
    Premove m_premove;
    bool m_flipped = false;
    bool m_rightPressCancelled = false; // the right press took the selection: no menu after it
    QPoint m_dragAt;
    QString m_announcement;
    TableState m_announcedPhase = TableState::kWaiting;
    std::vector<int> m_lastMoveMarks;
    std::vector<int> m_playable;
    std::vector<int> m_routePreview;
    MoveAnimation m_animation;
    bool m_repaintPending = false;
};

} // namespace tavlero
