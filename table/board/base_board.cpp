/*
 * Joins the table model to the player's input: signals from the model set marks, start animations
 * and ask for repaints, while clicks and drags become moves that go back to it. A press or release
 * is turned from a pixel into a board point, Mode decides what input may do now, m_selection turns
 * the square into an outcome, and Act repaints, refuses, keeps a premove or calls SendMove. A
 * premove waits until moveApplied runs PlayPremove. Painting also drives the animation, since
 * DrawPieces takes one step per frame while the timer asks for the frames.
 */
#include "table/board/base_board.h"

#include "platform/prompter.h"
#include "platform/sound.h"
#include "platform/table_context.h"
#include "players/player_time_control.h"
#include "protocol/connection/message_rev.h"
#include "protocol/move_wire_record.h"
#include "table/board/board_accessibility.h"
#include "table/board/board_show_elements.h"
#include "table/board/promote_dlg.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

namespace tavlero {

namespace {

// While RestorePhase has this value no premove is taken and hovering shows the plain arrow.
constexpr std::int16_t kRestoring = 2;

bool Contains(const std::vector<int>& list, int value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

} // namespace

// Members are initialised in the order the class declares them, so m_columns must stay declared
// before m_rows and m_cursor, which are built from it.
CBaseBoard::CBaseBoard(TableContext& table, CTableModel& model, const CGameStyle& style, BoardPorts ports,
                       QWidget* parent)
    : QWidget(parent), m_table(table), m_ports(ports), m_model(model), m_style(style),
      m_columns(model.Diagram().GetDimensionInForce().GetLineCount()), m_rows(m_columns),
      m_cursor(m_columns, m_rows), m_premove(model.Diagram().GetDimensionInForce()) {
    QObject::connect(&model, &CTableModel::marksReset, this, [this] { ResetMarks(); });
    QObject::connect(&model, &CTableModel::selectionCleared, this, [this] { ClearSelection(); });
    QObject::connect(&model, &CTableModel::lastMoveChanged, this,
                     [this](std::optional<std::pair<int, int>> fromTo) { SetLastMove(fromTo); });
    // The order matters: the premove comes last, so that the opponent's move is already animated
    // and announced when the answer to it goes out.
    QObject::connect(&model, &CTableModel::moveApplied, this, [this](const AppliedMove& move) {
        AnimateMove(move);
        AnnounceMove(move);
        PlayPremove();
    });
    QObject::connect(&model, &CTableModel::positionChanged, this, [this] { Repaint(); });
    // The game's phase may change on any message, not only through the model's own state command.
    QObject::connect(&model, &CTableModel::stateChanged, this, [this] { AnnouncePhase(); });
    QObject::connect(&model, &CTableModel::serverMessage, this, [this] { AnnouncePhase(); });
    setMouseTracking(true);
    // Every frame is painted whole from the off-screen bitmap.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setCursor(Qt::ArrowCursor);
    setFocusPolicy(Qt::StrongFocus);
    InstallBoardAccessibility();
    // Inside a constructor a virtual call reaches this class's own version; an override in a
    // derived board first takes effect when ResetMarks fills the list again.
    FillPlayableSquares();
}

CBaseBoard::~CBaseBoard() = default;

// --- Squares and pieces --------------------------------------------------------------------------

int CBaseBoard::SquareOf(CBasePoint p) const {
    // Square numbers start at 1, so 0 is free to mean "no square". Callers test for it before they
    // use the number as an index into a position.
    const Dimension& dim = GetBoardDimension();
    if (!dim.IsOnBoard(p.x, p.y)) {
        return 0;
    }
    return dim.PointToSquare(p);
}

bool CBaseBoard::IsPlayableSquare(CBasePoint p) const {
    const int square = SquareOf(p);
    return square != 0 && Contains(m_playable, square);
}

bool CBaseBoard::HasPieceAt(CBasePoint p) const {
    // The playable test must come first: it rules out square 0, which would otherwise be looked up
    // in the position.
    return IsPlayableSquare(p) && m_model.Diagram().Current()[SquareOf(p)] != kEmpty;
}

const CBasePiece* CBaseBoard::GetPieceAt(CBasePoint p) const {
    if (!IsPlayableSquare(p)) {
        return nullptr;
    }
    return PieceForCode(m_model.Diagram().Current()[SquareOf(p)]);
}

bool CBaseBoard::IsMovablePiece(CBasePoint p) const {
    const int square = SquareOf(p);
    if (square == 0) {
        return false;
    }
    std::vector<int> movable;
    // Asks the real rules of the position, not the premove's, so while the opponent is to move
    // this does not tell what may be picked for a premove.
    m_model.Rules().GetMovablePieces(movable);
    return Contains(movable, square);
}

void CBaseBoard::FillPlayableSquares() {
    // An 8x8 board plays on 32 squares and a 10x10 board on 50. The numbers are appended, so the
    // list must be empty before the call, or each square would stand in it twice.
    const int count = m_table.Lobby.subtype == 2 ? 32 : 50;
    for (int n = 1; n <= count; ++n) {
        m_playable.push_back(n);
    }
}

std::int16_t CBaseBoard::GetBottomSide() const {
    return m_table.BottomSide;
}

int CBaseBoard::ViewerSide() const {
    int side = m_table.OfflineReview ? GetBottomSide() : m_ports.seats.LocalSide();
    // Before the sides are dealt nobody has one: the board is shown from the bottom side, as the first
    // mover will see it, not turned for a side that does not exist.
    if (side < 0) {
        side = GetBottomSide();
    }
    // With the local player on side 1 the result is 1, and 0 once the board is flipped. A flip
    // works the same way in offline review, where the starting value is the bottom side.
    return m_flipped ? 1 - side : side;
}

CBasePoint CBaseBoard::ViewPoint(CBasePoint p) const {
    if (m_table.OfflineReview && !m_flipped) {
        return p;
    }
    // Used in both directions: SquareCentre maps a board point to the view, and PointUnderPixel
    // maps a view point back to the board. MapToView must therefore be its own inverse, as a half
    // turn is, or clicks would land on other squares than the ones drawn.
    return MapToView(GetBottomSide(), ViewerSide(), p);
}

CBasePoint CBaseBoard::SelectedPoint() const {
    return HasSelection() ? GetBoardDimension().SquareToPoint(m_selection.Selected()) : CBasePoint(-1, -1);
}

QPoint CBaseBoard::SquareCentre(int square) const {
    return BoardToPixel(ViewPoint(GetBoardDimension().SquareToPoint(square)));
}

CBasePoint CBaseBoard::PointUnderPixel(int x, int y) const {
    return ViewPoint(PixelToBoard(x, y));
}

// --- Marks ---------------------------------------------------------------------------------------

void CBaseBoard::ResetBoard() {
    m_model.Flow().ResetBoard();
}

void CBaseBoard::ResetMarks() {
    m_animation.Stop();
    m_selection.Clear();
    m_premove.Drop();
    m_lastMoveMarks.clear();
    // Emptied before the refill, because FillPlayableSquares only appends. The flip is left alone
    // here, so the viewer keeps his chosen side from game to game.
    m_playable.clear();
    FillPlayableSquares();
    Invalidate();
}

void CBaseBoard::ClearSelection() {
    m_selection.Clear();
}

void CBaseBoard::SetLastMove(std::optional<std::pair<int, int>> fromTo) {
    m_lastMoveMarks.clear();
    if (fromTo) {
        m_lastMoveMarks = {fromTo->first, fromTo->second};
    }
}

void CBaseBoard::SetRoutePreview(std::vector<int> route) {
    m_routePreview = std::move(route);
    Invalidate();
}

void CBaseBoard::AnimateMove(const AppliedMove& move) {
    // Only one piece can answer: it carries the target mark before anything is clicked.
    if (move.forcedSquare) {
        m_selection.MarkTarget(*move.forcedSquare);
    }
    // The route is turned into pixel centres as this viewer sees them, in the same order as the
    // square numbers that go to the animation beside them.
    std::vector<QPoint> points;
    for (int square : move.route) {
        points.push_back(SquareCentre(square));
    }
    m_animation.Start(std::move(points), move.route, move.captured, move.before, move.withoutMover);
    // The step timer runs while a piece moves and stops on the tick after the last frame: a board at
    // rest wakes nobody.
    if (m_animation.Running()) {
        m_table.GetTimers().start(*this, kBoardTimerId, kBoardTimerMs);
    }
}

void CBaseBoard::Repaint() {
    Invalidate();
}

// --- Input ---------------------------------------------------------------------------------------

void CBaseBoard::Refuse() {
    if (m_ports.table.SoundOn()) {
        m_table.GetSound().play(kRefusedClickSound);
    }
}

bool CBaseBoard::OwnSide(std::uint8_t piece) const {
    const int side = SideNibble(piece) != 0 ? 1 : 0;
    // The test for kEmpty keeps an empty square from passing as a piece of side 0. A local side of
    // -1, before sides are dealt, matches no piece.
    return piece != kEmpty && side == m_ports.seats.LocalSide();
}

// The order of the tests decides the answer. The premove comes before the move lock, because the
// lock still stands while the opponent thinks and would refuse every premove. In offline review
// ownTurn is true by definition, so the premove and the watcher tests never apply there.
CBaseBoard::InputMode CBaseBoard::Mode() const {
    const bool ownTurn = m_table.OfflineReview || m_ports.seats.SeatToMove() == m_ports.seats.LocalSeat();
    const bool connected = m_table.ConnectionDown == 0;
    // While the opponent thinks, a move of one's own waits as a premove; not while one's own move is on
    // its way back (the turn has not passed yet), nor for a watcher.
    if (!ownTurn && !m_table.OfflineReview && m_table.WatchMode != WatchMode::kWatcher &&
        m_table.TableState == TableState::kPlaying && m_table.RestorePhase != kRestoring && connected) {
        return InputMode::kPremove;
    }
    if (m_model.MoveLock()) {
        return InputMode::kRefuse;
    }
    if (m_table.TableState < TableState::kPlaying) {
        return InputMode::kNotStarted;
    }
    // A watcher sees the watched player's side but never moves for him.
    if (!m_table.OfflineReview && (m_table.WatchMode == WatchMode::kWatcher || !ownTurn)) {
        return InputMode::kNone;
    }
    return InputMode::kPlay;
}

const CDraughtsRules& CBaseBoard::InputRules() {
    if (Mode() != InputMode::kPremove) {
        return m_model.Rules();
    }
    // The position may have changed since the last look (a take-back): the moves are made afresh.
    m_premove.Prepare(m_model.Diagram().Current(), m_ports.seats.LocalSide());
    // The reference points into m_premove, whose moves are rebuilt by each such call, so it should
    // be used at once and not kept.
    return m_premove.Rules();
}

void CBaseBoard::mousePressEvent(QMouseEvent* e) {
    const QPoint at = e->position().toPoint();
    if (e->button() == Qt::RightButton) {
        // Noted before CancelInput, which clears the very things it asks about.
        m_rightPressCancelled = HasSelection() || m_premove.Waiting();
        CancelInput();
        return;
    }
    if (e->button() == Qt::LeftButton) {
        // The press counts as a click first and only then as the possible start of a drag, so a
        // piece is already selected by the time the pointer moves. Square 0 tells the selection
        // that the press was not on a playable square.
        Click(at.x(), at.y());
        const CBasePoint p = PointUnderPixel(at.x(), at.y());
        m_selection.Pressed(IsPlayableSquare(p) ? SquareOf(p) : 0, at);
    }
}

void CBaseBoard::mouseMoveEvent(QMouseEvent* e) {
    const QPoint at = e->position().toPoint();
    // Qt's start distance keeps a slightly shaky click from turning into a drag.
    if ((e->buttons() & Qt::LeftButton) != 0 && m_selection.DragMoved(at, QApplication::startDragDistance())) {
        m_dragAt = at;
        Invalidate();
    }
    Hover(at.x(), at.y());
}

void CBaseBoard::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) {
        return;
    }
    m_selection.ButtonReleased();
    if (!m_selection.Dragging()) {
        return;
    }
    const QPoint at = e->position().toPoint();
    const CBasePoint p = PointUnderPixel(at.x(), at.y());
    // The turn may have changed under the drag: the drop follows what a pick would do now.
    if (Mode() != InputMode::kPlay && Mode() != InputMode::kPremove) {
        // Dropping on square 0 ends the drag over no square, and the result is ignored, so no move
        // comes of it.
        m_selection.Drop(0);
        Invalidate();
        return;
    }
    Act(m_selection.Drop(IsPlayableSquare(p) ? SquareOf(p) : 0));
    Invalidate();
}

void CBaseBoard::Click(int px, int py) {
    Pick(PointUnderPixel(px, py));
}

void CBaseBoard::Pick(CBasePoint p) {
    switch (Mode()) {
    case InputMode::kNone:
        return;
    case InputMode::kRefuse:
        Refuse();
        return;
    case InputMode::kNotStarted:
        Refuse();
        // The message appears only for a click on one's own piece; elsewhere the refusal sound is
        // all the player gets.
        if (HasPieceAt(p) && OwnSide(m_model.Diagram().Current()[SquareOf(p)])) {
            m_table.GetPrompter().messageBox(platform::MessageBoxRequest{
                QString::fromUtf8(kNotStartedText), QString::fromUtf8(kNotStartedTitle),
                platform::MessageIcon::Information, platform::MessageButtons::Ok, this});
        }
        return;
    case InputMode::kPremove:
    case InputMode::kPlay:
        break;
    }
    if (!IsPlayableSquare(p)) {
        return;
    }
    // The same selection logic serves both modes; InputRules alone decides whether it sees the
    // real moves or those for a premove.
    Act(m_selection.Pick(SquareOf(p), HasPieceAt(p), InputRules()));
}

void CBaseBoard::Act(const BoardSelection::Result& result) {
    switch (result.outcome) {
    case BoardSelection::Outcome::kRefused:
        Refuse();
        return;
    case BoardSelection::Outcome::kMove:
        // A premove goes no further than m_premove for now. The selection is cleared because the
        // pick is complete, while the kept squares live on in m_premove.
        if (Mode() == InputMode::kPremove) {
            m_premove.Keep(result.from, result.to);
            m_selection.Clear();
            Announce(tr("Premove %1-%2 kept").arg(result.from).arg(result.to));
            Invalidate();
            return;
        }
        SendMove(result.from, result.to);
        return;
    case BoardSelection::Outcome::kSelected:
    case BoardSelection::Outcome::kCancelled:
        Invalidate();
        return;
    case BoardSelection::Outcome::kNone:
        return;
    }
}

void CBaseBoard::CancelInput() {
    // Read before anything is cleared, so that a cancel with nothing to give up costs no repaint.
    const bool had = HasSelection() || m_premove.Waiting();
    m_selection.Cancel();
    m_premove.Drop();
    if (had) {
        Invalidate();
    }
}

void CBaseBoard::PlayPremove() {
    if (!m_premove.Waiting() || Mode() != InputMode::kPlay) {
        return;
    }
    // The premove was made against an earlier position, so it is matched with the real moves now;
    // an empty result means that the opponent's move made it illegal.
    const std::optional<Premove::Move> move = m_premove.Take(m_model.Rules());
    Invalidate();
    if (!move) {
        Announce(tr("Premove dropped: not legal now"));
        return;
    }
    std::vector<std::vector<int>> routes;
    m_model.Rules().GetRoutes(move->from, move->to, routes);
    // With a single route SendMove opens no dialog, so the move can go out directly from within
    // the model's signal.
    if (routes.size() <= 1) {
        SendMove(move->from, move->to);
        return;
    }
    // The route choice is a dialog of its own: it opens after the model has done with the message.
    QMetaObject::invokeMethod(
        this,
        [this, move] {
            // Other events may be handled before this queued call runs, so the mode is asked
            // again; if it is no longer one's turn to play, nothing is sent.
            if (Mode() == InputMode::kPlay) {
                SendMove(move->from, move->to);
            }
        },
        Qt::QueuedConnection);
}

void CBaseBoard::Hover(int px, int py) {
    HoverSquare(PointUnderPixel(px, py));
}

void CBaseBoard::HoverSquare(CBasePoint p) {
    const InputMode mode = Mode();
    // Mode can answer kPlay without looking at the restore phase or the connection, and also for
    // table states past kPlaying, so these are tested here as well.
    if ((mode != InputMode::kPlay && mode != InputMode::kPremove) || m_table.RestorePhase == kRestoring ||
        m_table.TableState != TableState::kPlaying ||
        (m_table.ConnectionDown != 0 && !m_table.OfflineReview)) {
        setCursor(Qt::ArrowCursor);
        return;
    }
    if (!IsPlayableSquare(p)) {
        setCursor(Qt::ArrowCursor);
        return;
    }
    if (!HasSelection()) {
        // The cross marks a piece that could be picked now, for a premove too, since InputRules
        // follows the mode.
        setCursor(BoardSelection::Movable(SquareOf(p), InputRules()) ? Qt::CrossCursor : Qt::ArrowCursor);
        return;
    }
    if (m_selection.Hover(SquareOf(p))) {
        Invalidate();
    }
}

void CBaseBoard::SelectPiece(CBasePoint p) {
    m_selection.Select(SquareOf(p), m_model.Rules());
    Invalidate();
}

void CBaseBoard::SendMove(int from, int to) {
    BoardMove record;
    const CBasePiece* piece = PieceForCode(m_model.Diagram().Current()[from]);
    record.pieceKind = piece != nullptr ? piece->kindId : 0;
    record.from = static_cast<std::int16_t>(from);
    record.to = static_cast<std::int16_t>(to);

    std::vector<int> targets;
    // Checked against the real rules whatever the caller believed, so a move that is not among the
    // targets ends with the refusal sound and never reaches the model.
    m_model.Rules().GetTargets(record.from, targets);
    if (!Contains(targets, record.to)) {
        Refuse();
        return;
    }
    std::vector<std::vector<int>> routes;
    m_model.Rules().GetRoutes(record.from, record.to, routes);
    // The index counts in the order GetRoutes filled the list, which is the list the dialog shows.
    // With three routes the rows 0 to 2 are taken over, and a result of -1 leaves the index at 0.
    record.routeIndex = 0;
    if (routes.size() > 1) {
        CPromoteDlg dialog(m_table, m_ports.buttons, routes, *this, this);
        const int chosen = m_table.GetPrompter().runModal(dialog);
        // The dialog only ends with a row of its list; anything else would name no route.
        if (chosen >= 0 && chosen < static_cast<int>(routes.size())) {
            record.routeIndex = static_cast<std::int16_t>(chosen);
        }
        // Cleared whatever the dialog returned, so that the last previewed route does not stay on
        // the board.
        SetRoutePreview({});
    }
    m_model.SendMove(record);
    m_selection.Release();
}

// --- Painting ------------------------------------------------------------------------------------

const CBasePieceShowElements* CBaseBoard::Elements() const {
    return m_style.GetPieceElements();
}

void CBaseBoard::DrawCentred(QPainter& painter, const QImage& image, QPoint centre) const {
    if (image.isNull()) {
        return;
    }
    // An image 38 pixels wide centred on x = 50 starts at 50 - 19 = 31.
    painter.drawImage(centre.x() - image.width() / 2, centre.y() - image.height() / 2, image);
}

void CBaseBoard::DrawMarks(QPainter& painter) {
    const CBasePieceShowElements* elements = Elements();
    if (elements == nullptr) {
        return;
    }
    for (int square : TargetMarks()) {
        DrawCentred(painter, elements->TargetMarkImage(), SquareCentre(square));
    }
    // Both pointers must have the same type for the braced list to compile, hence as_const on the
    // member. The frames are drawn after the target marks and so lie over them.
    for (const std::vector<int>* list : {&std::as_const(m_lastMoveMarks), &SelectionMarks()}) {
        for (int square : *list) {
            DrawCentred(painter, elements->MoveFrameImage(), SquareCentre(square));
        }
    }
}

// Draws nothing at this level; a derived board overrides it to show a route.
void CBaseBoard::DrawRoute(QPainter&) {}

void CBaseBoard::DrawSquareNumbers(QPainter&) {}

void CBaseBoard::DrawPiece(QPainter& painter, std::uint8_t code, QPoint centre, int fadeCounter) const {
    const CBasePieceShowElements* elements = Elements();
    if (elements == nullptr || fadeCounter <= 0) {
        // A counter of 0 or less means that the piece has faded out completely, so nothing is
        // drawn.
        return;
    }
    QImage cell = elements->PieceCell(code);
    if (cell.isNull()) {
        return;
    }
    if (const auto look = FadeLookFor(fadeCounter, SideNibble(code) != 0 ? 1 : 0)) {
        // ARGB32 holds each pixel as one QRgb, which the cast below relies on, and keeps the
        // colours unmultiplied by alpha, so colour and alpha can be scaled apart. Only this local
        // image is changed.
        cell = cell.convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < cell.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(cell.scanLine(y));
            for (int x = 0; x < cell.width(); ++x) {
                const QRgb c = line[x];
                // The clamp keeps a channel within a byte: 200 at 1.5 gives 300 and is cut to 255,
                // while 200 at 0.5 gives 100.
                const auto scale = [](int v, float f) { return std::clamp(static_cast<int>(v * f), 0, 255); };
                line[x] = qRgba(scale(qRed(c), look->colour), scale(qGreen(c), look->colour),
                                scale(qBlue(c), look->colour), scale(qAlpha(c), look->alpha));
            }
        }
    }
    const SkinSize size = elements->PieceSize();
    painter.drawImage(centre.x() - size.cx / 2, centre.y() - size.cy / 2, cell);
}

void CBaseBoard::DrawPieces(QPainter& painter) {
    const int count = GetBoardDimension().GetSquareCount();
    if (!m_animation.Running()) {
        const Snapshot& position = m_model.Diagram().Current();
        // A dragged piece follows the pointer instead of standing on its square.
        const int dragged = m_selection.Dragging() ? m_selection.Selected() : 0;
        for (int n = 1; n <= count; ++n) {
            if (position[n] != kEmpty && n != dragged) {
                DrawPiece(painter, position[n], SquareCentre(n));
            }
        }
        // Drawn after all the standing pieces, so that it passes over them.
        if (dragged != 0 && position[dragged] != kEmpty) {
            DrawPiece(painter, position[dragged], m_dragAt);
        }
        return;
    }
    const std::vector<int>& captured = m_animation.CapturedSquares();
    const std::vector<int>& fade = m_animation.FadeCounters();
    for (std::size_t i = 0; i < captured.size(); ++i) {
        const int square = captured[i];
        // The counter at index i belongs to the captured square at index i. The range test keeps a
        // number outside the board from indexing the position.
        if (fade[i] > 0 && square > 0 && square <= count) {
            DrawPiece(painter, m_animation.BoardBefore()[square], SquareCentre(square), fade[i]);
        }
    }
    const QPoint at = m_animation.DrawnPosition();
    DrawPiece(painter, m_animation.Piece(), at);
    // The other pieces are painted after the moving one, so it passes beneath them where they
    // overlap.
    const Snapshot& during = m_animation.BoardDuring();
    for (int n = 1; n <= count; ++n) {
        if (during[n] != kEmpty) {
            DrawPiece(painter, during[n], SquareCentre(n));
        }
    }
    // Every painted frame advances the animation, even one that the timer did not ask for.
    if (m_animation.Step()) {
        Invalidate(); // the final frame shows the position itself
    }
}

// --- Window plumbing -----------------------------------------------------------------------------

void CBaseBoard::onTimer(int id) {
    if (id != kBoardTimerId) {
        return;
    }
    if (m_animation.Running()) {
        // At one tick every 50 ms this asks for at most 20 frames a second. If ResetMarks stops
        // the animation early, the timer is still running and the next tick ends it.
        Invalidate();
    } else {
        m_table.GetTimers().stop(*this, kBoardTimerId);
    }
}

void CBaseBoard::OnGameMessage(const CMessageRev& message) {
    // Nothing is decided here; what the message changes comes back through the signals connected
    // in the constructor.
    m_model.OnGameMessage(message);
}

} // namespace tavlero
