/*
 * Runs a private draughts board on which a game's history is stepped through and varied. Mouse and
 * keyboard input becomes a square, m_selection turns it into a result, and Act carries that out; a
 * complete move goes through MakeMove to ApplyMove. The moves held by m_rules have to fit the
 * shown position and the turn, so ShowHistoryPosition and ApplyMove renew them. CopyGame replaces
 * the diagram alone, so ShowHistoryPosition must follow it before the turn, marks and moves fit
 * the new game.
 */
#include "study/base_board_study.h"

#include "platform/sound.h"
#include "rules/move_applier.h"
#include "skin/settings.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <algorithm>

namespace tavlero {

namespace {

bool Contains(const std::vector<int>& list, int value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

} // namespace

CBaseBoardStudy::CBaseBoardStudy(const StudyTableFacts& facts, const StudyServices& services, QWidget* parent)
    : QWidget(parent), m_services(services), m_facts(facts),
      m_geometry(StudyGeometryFor(GetDimension(facts.subtype))), m_diagram(GetDimension(facts.subtype)),
      m_rules(GetDimension(facts.subtype)), m_cursor(m_geometry.lines, m_geometry.lines) {
    // A seat count the turn cannot go round would stop the board; one seat at least.
    m_facts.seatCount = std::max<std::int16_t>(m_facts.seatCount, 1);
    // The first listed seat gives the first view; with no seats the viewer sits at the bottom side
    // and m_viewerSeat stays 0.
    if (!m_facts.seats.empty()) {
        m_viewerSeat = m_facts.seats.front().seat;
        m_viewerSide = m_facts.seats.front().side;
    } else {
        m_viewerSide = m_facts.bottomSide;
    }
    setFixedSize(m_geometry.boardSize);
    setMouseTracking(true);
    setCursor(Qt::ArrowCursor);
    // Tab brings the keyboard here; a click leaves it with the dialog, whose arrows step the move list.
    setFocusPolicy(Qt::TabFocus);
    // ShowHistoryPosition does nothing on an empty history, so the diagram is set up before it is
    // called.
    m_diagram.ResetGame();
    m_diagram.SetupPosition(-1);
    ShowHistoryPosition(0);
}

CBaseBoardStudy::~CBaseBoardStudy() = default;

// --- Squares ---------------------------------------------------------------------------------------

int CBaseBoardStudy::SquareOf(CBasePoint p) const {
    const Dimension& dim = m_diagram.GetDimensionInForce();
    // Squares count from 1, which leaves 0 to stand for a point off the board.
    return dim.IsOnBoard(p.x, p.y) ? dim.PointToSquare(p) : 0;
}

bool CBaseBoardStudy::IsPlayableSquare(CBasePoint p) const {
    return SquareOf(p) != 0;
}

bool CBaseBoardStudy::IsMovablePiece(CBasePoint p) const {
    std::vector<int> movable;
    m_rules.GetMovablePieces(movable);
    return IsPlayableSquare(p) && Contains(movable, SquareOf(p));
}

QPoint CBaseBoardStudy::SquareCentre(int square) const {
    const CBasePoint p = m_diagram.GetDimensionInForce().SquareToPoint(square);
    return m_geometry.BoardToPixel(MapToView(GetBottomSide(), m_viewerSide, p));
}

CBasePoint CBaseBoardStudy::PointUnderPixel(int px, int py) const {
    // SquareCentre maps board to view with the same call that maps view to board here, so
    // MapToView has to be its own inverse, or clicks would miss the squares drawn.
    return MapToView(GetBottomSide(), m_viewerSide, m_geometry.PixelToBoard(px, py));
}

// --- Turn and view -----------------------------------------------------------------------------------

void CBaseBoardStudy::AdvanceTurn() {
    // The division needs the seat count of at least 1 set by the constructor; with two seats the
    // turn goes 0, 1, 0.
    m_turnSeat = static_cast<std::int16_t>((m_turnSeat + 1) % m_facts.seatCount);
}

std::int16_t CBaseBoardStudy::SideOfSeat(std::int16_t seat) const {
    for (const StudySeat& s : m_facts.seats) {
        if (s.seat == seat) {
            return s.side;
        }
    }
    // SideToMove reads this -1 as side 1, since NormalSide maps every value but 0 to 1.
    return -1;
}

void CBaseBoardStudy::Rotate() {
    m_viewerSeat = static_cast<std::int16_t>(m_viewerSeat < 0 ? 0 : (m_viewerSeat + 1) % m_facts.seatCount);
    m_viewerSide = SideOfSeat(m_viewerSeat);
    update();
}

void CBaseBoardStudy::ResetBoard() {
    // All three name squares of the position being left. The position and the turn stay as they
    // are, and the repaint is the caller's.
    m_selection.Clear();
    m_lastMoveMarks.clear();
    m_routePreview.clear();
}

void CBaseBoardStudy::GenerateForTurn() {
    m_rules.GenerateMoves(m_diagram.Current(), SideToMove());
}

// --- The game shown ----------------------------------------------------------------------------------

void CBaseBoardStudy::CopyGame(const CDraughtsDiagram& tableGame) {
    // Dimensions are compared by address, so two boards match only when both refer to the same
    // Dimension object.
    if (&tableGame.GetDimensionInForce() != &m_diagram.GetDimensionInForce() || tableGame.History().empty()) {
        return;
    }
    m_diagram = tableGame;
}

void CBaseBoardStudy::ShowHistoryPosition(int k) {
    const auto& history = m_diagram.History();
    if (history.empty()) {
        return;
    }
    // With five positions the indexes run from 0 to 4: 9 shows the last one and -2 the start.
    k = std::clamp(k, 0, static_cast<int>(history.size()) - 1);
    m_shown = k;
    m_diagram.Current() = history[static_cast<std::size_t>(k)];
    ResetBoard();
    // The turn is not read from the history but counted again from the first seat: with two seats,
    // first seat 1 and k = 3, it goes 0, 1, 0 and ends at seat 0.
    m_turnSeat = m_facts.firstMoveSeat;
    for (int i = 0; i < k; ++i) {
        AdvanceTurn();
    }
    GenerateForTurn();
    update();
}

bool CBaseBoardStudy::ApplyMove(const MoveRecord& record) {
    std::vector<int> route;
    std::vector<int> captured;
    m_rules.GetRoute(record.from, record.to, record.routeIndex, route, captured);
    // An empty route refuses the record before the dialog, the history or the turn is touched.
    if (route.empty()) {
        return false;
    }
    const std::string notation = MoveNotation(route, !captured.empty());
    // The dialog first drops the moves after the shown position, so the new one follows it.
    if (m_dialog != nullptr) {
        m_dialog->OnStudyMove(notation);
    } else {
        ForgetMovesAfterShown();
    }
    // The move is played on a copy, which joins the diagram together with its record in AddMove.
    Snapshot after = m_diagram.Current();
    PlayOnBoard(after, record.from, record.to, captured, m_diagram.GetDimensionInForce());
    m_diagram.AddNotation(notation);
    m_diagram.AddMove(record, after);
    m_shown = m_diagram.GetMoveCount();
    // The next side comes from the record, not from the turn seat, which moves on only afterwards:
    // side 0 gives 1, any other gives 0.
    m_rules.GenerateMoves(after, 1 - NormalSide(record.side));
    AdvanceTurn();
    m_selection.Clear();
    m_lastMoveMarks = {record.from, record.to};
    update();
    return true;
}

// --- Mouse and keyboard ------------------------------------------------------------------------------

void CBaseBoardStudy::mousePressEvent(QMouseEvent* e) {
    const QPoint at = e->position().toPoint();
    const CBasePoint p = PointUnderPixel(at.x(), at.y());
    if (e->button() == Qt::RightButton) {
        Act(m_selection.Cancel());
        return;
    }
    if (e->button() == Qt::LeftButton) {
        // A press acts at once as a click; Pressed is told of it only after that, so the same
        // press can still grow into a drag.
        Pick(p);
        m_selection.Pressed(SquareOf(p), at);
    }
}

void CBaseBoardStudy::mouseMoveEvent(QMouseEvent* e) {
    const QPoint at = e->position().toPoint();
    if ((e->buttons() & Qt::LeftButton) != 0 && m_selection.DragMoved(at, QApplication::startDragDistance())) {
        // The painting centres the dragged piece on this pixel.
        m_dragAt = at;
        update();
    }
    Hover(PointUnderPixel(at.x(), at.y()));
}

void CBaseBoardStudy::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) {
        return;
    }
    m_selection.ButtonReleased();
    // A release without a drag ends here, so a piece selected by the press stays selected for a
    // second click.
    if (m_selection.Dragging()) {
        const QPoint at = e->position().toPoint();
        Act(m_selection.Drop(SquareOf(PointUnderPixel(at.x(), at.y()))));
    }
}

int CBaseBoardStudy::CursorSquare() const {
    // The cursor is kept in view coordinates, so the arrows go the way they look on the screen
    // after Rotate too; it is mapped back to find the square.
    return m_cursor.Placed() ? SquareOf(MapToView(GetBottomSide(), m_viewerSide, m_cursor.Point())) : 0;
}

void CBaseBoardStudy::keyPressEvent(QKeyEvent* e) {
    const auto toBoard = [this](CBasePoint view) { return MapToView(GetBottomSide(), m_viewerSide, view); };
    // The first key handled here also places the cursor, on the first movable piece or, when
    // nothing can move, on square 1.
    if (!m_cursor.Placed()) {
        std::vector<int> movable;
        m_rules.GetMovablePieces(movable);
        const int square = movable.empty() ? 1 : movable.front();
        m_cursor.Place(toBoard(m_diagram.GetDimensionInForce().SquareToPoint(square)));
    }
    const BoardKey action = BoardKeyOf(e->key());
    switch (action.kind) {
    case BoardKey::Kind::kStep:
        if (m_cursor.Step(action.dx, action.dy, [&](CBasePoint view) { return IsPlayableSquare(toBoard(view)); })) {
            Hover(toBoard(m_cursor.Point()));
            update();
        }
        break;
    case BoardKey::Kind::kPick:
        Pick(toBoard(m_cursor.Point()));
        break;
    case BoardKey::Kind::kCancel:
        if (!HasSelection()) {
            // An ignored key event goes on to the parent widget, so Esc keeps its meaning there
            // while nothing is selected.
            e->ignore();
            return;
        }
        Act(m_selection.Cancel());
        break;
    case BoardKey::Kind::kNone:
        QWidget::keyPressEvent(e);
        return;
    }
    e->accept();
}

void CBaseBoardStudy::Refuse() {
    if (m_services.settings.sound != 0) {
        m_services.sound.play(kStudyRefusedSound);
    }
}

void CBaseBoardStudy::Pick(CBasePoint p) {
    // This check also keeps square 0 out of the position lookup below.
    if (!IsPlayableSquare(p)) {
        return;
    }
    Act(m_selection.Pick(SquareOf(p), m_diagram.Current()[SquareOf(p)] != 0, m_rules));
}

void CBaseBoardStudy::Act(const BoardSelection::Result& result) {
    switch (result.outcome) {
    case BoardSelection::Outcome::kRefused:
        Refuse();
        return;
    case BoardSelection::Outcome::kMove:
        MakeMove(result.from, result.to);
        return;
    case BoardSelection::Outcome::kSelected:
    case BoardSelection::Outcome::kCancelled:
        update();
        return;
    case BoardSelection::Outcome::kNone:
        return;
    }
}

void CBaseBoardStudy::Hover(CBasePoint p) {
    if (!IsPlayableSquare(p)) {
        setCursor(Qt::ArrowCursor);
        return;
    }
    // With nothing selected, only the pointer's shape tells whether a piece can move; with a
    // selection, a repaint follows only when Hover returns true.
    if (!HasSelection()) {
        setCursor(BoardSelection::Movable(SquareOf(p), m_rules) ? Qt::CrossCursor : Qt::ArrowCursor);
        return;
    }
    if (m_selection.Hover(SquareOf(p))) {
        update();
    }
}

void CBaseBoardStudy::SetRoutePreview(const std::vector<int>& route) {
    m_routePreview = route;
    // repaint() draws at once, where update() would wait for the event loop; the preview has to
    // show while the route is still being chosen.
    repaint();
}

void CBaseBoardStudy::MakeMove(int from, int to) {
    MoveRecord record;
    const std::uint8_t piece = m_diagram.Current()[from];
    record.pieceKind = IsKing(piece) ? kPieceKindKing : kPieceKindMan;
    record.side = static_cast<std::int16_t>(SideToMove());
    record.from = from;
    record.to = to;
    // Two moves, one of each side, share a number: shown positions 0 and 1 give 1, positions 2 and
    // 3 give 2.
    record.moveNumber = static_cast<std::int16_t>((m_shown + 2) / 2);
    std::vector<int> targets;
    m_rules.GetTargets(from, targets);
    if (!Contains(targets, to)) {
        Refuse();
        return;
    }
    std::vector<std::vector<int>> routes;
    m_rules.GetRoutes(from, to, routes);
    int index = 0;
    if (routes.size() > 1) {
        index =
            m_services.routes.ChooseRoute(routes, [this](const std::vector<int>& r) { SetRoutePreview(r); });
        SetRoutePreview({});
        // With three routes, an answer of -1 becomes 0 and 7 becomes 2, so some route is played
        // whatever the chooser returns.
        index = std::clamp(index, 0, static_cast<int>(routes.size()) - 1);
    }
    // The index counts in the order of GetRoutes; ApplyMove hands it to GetRoute, so the moves
    // must not be generated anew in between.
    record.routeIndex = static_cast<std::int16_t>(index);
    m_selection.Release();
    ApplyMove(record);
}

} // namespace tavlero
