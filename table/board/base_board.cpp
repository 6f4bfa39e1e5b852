#include "table/board/base_board.h"

#include "platform/prompter.h"
#include "platform/sound.h"
#include "platform/table_context.h"
#include "players/player_time_control.h"
#include "protocol/connection/message_rev.h"
#include "protocol/move_wire_record.h"
#include "table/board/board_show_elements.h"
#include "table/board/promote_dlg.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

namespace tavlero {

namespace {

constexpr std::int16_t kRestoring = 2;

bool Contains(const std::vector<int>& list, int value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

} // namespace

CBaseBoard::CBaseBoard(TableContext& table, CTableModel& model, const CGameStyle& style, BoardPorts ports,
                       QWidget* parent)
    : QWidget(parent), m_table(table), m_ports(ports), m_model(model), m_style(style),
      m_columns(model.Diagram().GetDimensionInForce().GetLineCount()), m_rows(m_columns) {
    QObject::connect(&model, &CTableModel::marksReset, this, [this] { ResetMarks(); });
    QObject::connect(&model, &CTableModel::selectionCleared, this, [this] { ClearSelection(); });
    QObject::connect(&model, &CTableModel::lastMoveChanged, this,
                     [this](std::optional<std::pair<int, int>> fromTo) { SetLastMove(fromTo); });
    QObject::connect(&model, &CTableModel::moveApplied, this,
                     [this](const AppliedMove& move) { AnimateMove(move); });
    QObject::connect(&model, &CTableModel::positionChanged, this, [this] { Repaint(); });
    setMouseTracking(true);
    // Every frame is painted whole from the off-screen bitmap.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setCursor(Qt::ArrowCursor);
    FillPlayableSquares();
}

CBaseBoard::~CBaseBoard() = default;

// --- Squares and pieces --------------------------------------------------------------------------

int CBaseBoard::SquareOf(CBasePoint p) const {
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
    m_model.Rules().GetMovablePieces(movable);
    return Contains(movable, square);
}

void CBaseBoard::FillPlayableSquares() {
    const int count = m_table.Lobby.subtype == 2 ? 32 : 50;
    for (int n = 1; n <= count; ++n) {
        m_playable.push_back(n);
    }
}

std::int16_t CBaseBoard::GetBottomSide() const {
    return m_table.BottomSide;
}

int CBaseBoard::ViewerSide() const {
    return m_table.OfflineReview ? GetBottomSide() : m_ports.seats.LocalSide();
}

CBasePoint CBaseBoard::ViewPoint(CBasePoint p) const {
    if (m_table.OfflineReview) {
        return p;
    }
    return MapToView(GetBottomSide(), ViewerSide(), p);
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
    m_hasSelection = false;
    m_selected = m_target = CBasePoint(-1, -1);
    m_selectionMarks.clear();
    m_targetMarks.clear();
    m_lastMoveMarks.clear();
    m_playable.clear();
    FillPlayableSquares();
    Invalidate();
}

void CBaseBoard::ClearSelection() {
    m_hasSelection = false;
    m_selectionMarks.clear();
    m_targetMarks.clear();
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
        m_targetMarks.push_back(*move.forcedSquare);
    }
    std::vector<QPoint> points;
    for (int square : move.route) {
        points.push_back(SquareCentre(square));
    }
    m_animation.Start(std::move(points), move.route, move.captured, move.before, move.withoutMover);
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
    return piece != kEmpty && side == m_ports.seats.LocalSide();
}

void CBaseBoard::mousePressEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton) {
        const QPoint at = e->position().toPoint();
        Click(at.x(), at.y());
    }
}

void CBaseBoard::mouseMoveEvent(QMouseEvent* e) {
    const QPoint at = e->position().toPoint();
    Hover(at.x(), at.y());
}

void CBaseBoard::Click(int px, int py) {
    if (m_model.MoveLock()) {
        Refuse();
        return;
    }
    const CBasePoint p = PointUnderPixel(px, py);
    if (m_table.TableState < TableState::kPlaying) {
        Refuse();
        if (HasPieceAt(p) && OwnSide(m_model.Diagram().Current()[SquareOf(p)])) {
            m_table.GetPrompter().messageBox(platform::MessageBoxRequest{
                QString::fromUtf8(kNotStartedText), QString::fromUtf8(kNotStartedTitle),
                platform::MessageIcon::Information, platform::MessageButtons::Ok, this});
        }
        return;
    }
    // A watcher sees the watched player's side but never moves for him.
    if (!m_table.OfflineReview &&
        (m_table.WatchMode == WatchMode::kWatcher || m_ports.seats.SeatToMove() != m_ports.seats.LocalSeat())) {
        return;
    }
    if (!IsPlayableSquare(p)) {
        return;
    }
    if (!m_hasSelection) {
        if (!HasPieceAt(p)) {
            return;
        }
        if (IsMovablePiece(p)) {
            SelectPiece(p);
        } else {
            Refuse();
        }
        return;
    }
    if (Contains(m_targetMarks, SquareOf(p))) {
        m_target = p;
        SendMove();
    } else if (IsMovablePiece(p)) {
        SelectPiece(p);
    } else {
        Refuse();
    }
}

void CBaseBoard::Hover(int px, int py) {
    const bool connected = m_table.ConnectionDown == 0 || m_table.OfflineReview;
    const bool ownTurn = m_table.OfflineReview || m_ports.seats.SeatToMove() == m_ports.seats.LocalSeat();
    if (m_model.MoveLock() || m_table.RestorePhase == kRestoring || m_table.TableState != TableState::kPlaying ||
        m_table.WatchMode == WatchMode::kWatcher || !connected || !ownTurn) {
        setCursor(Qt::ArrowCursor);
        return;
    }
    const CBasePoint p = PointUnderPixel(px, py);
    if (!IsPlayableSquare(p)) {
        setCursor(Qt::ArrowCursor);
        return;
    }
    if (!m_hasSelection) {
        setCursor(IsMovablePiece(p) ? Qt::CrossCursor : Qt::ArrowCursor);
        return;
    }
    const int square = SquareOf(p);
    if (Contains(m_selectionMarks, square)) {
        return;
    }
    std::vector<int> marks{SquareOf(m_selected)};
    if (Contains(m_targetMarks, square)) {
        marks.push_back(square);
    }
    if (marks != m_selectionMarks) {
        m_selectionMarks = std::move(marks);
        Invalidate();
    }
}

void CBaseBoard::SelectPiece(CBasePoint p) {
    m_hasSelection = true;
    m_selected = p;
    m_target = p;
    m_selectionMarks = {SquareOf(p)};
    m_targetMarks.clear();
    m_model.Rules().GetTargets(SquareOf(p), m_targetMarks);
    Invalidate();
}

void CBaseBoard::SendMove() {
    const CBasePiece* piece = GetPieceAt(m_selected);
    // The model makes the move record (side, move number, clock) as the move is taken.
    const MoveRecord record = m_model.DraftMove(BoardMove{
        static_cast<std::int16_t>(SquareOf(m_selected)), static_cast<std::int16_t>(SquareOf(m_target)),
        piece != nullptr ? static_cast<std::int16_t>(piece->kindId) : std::int16_t{0}});

    std::vector<int> targets;
    m_model.Rules().GetTargets(record.from, targets);
    if (!Contains(targets, record.to)) {
        Refuse();
        return;
    }
    std::vector<std::vector<int>> routes;
    m_model.Rules().GetRoutes(record.from, record.to, routes);
    std::int16_t routeIndex = 0;
    if (routes.size() > 1) {
        CPromoteDlg dialog(m_table, m_ports.buttons, routes, *this, this);
        const int chosen = m_table.GetPrompter().runModal(dialog);
        // The dialog only ends with a row of its list; anything else would name no route.
        if (chosen >= 0 && chosen < static_cast<int>(routes.size())) {
            routeIndex = static_cast<std::int16_t>(chosen);
        }
        SetRoutePreview({});
    }
    m_model.SendMove(record, routeIndex);

    m_hasSelection = false;
    m_selected = CBasePoint(-1, -1);
}

// --- Painting ------------------------------------------------------------------------------------

const CBasePieceShowElements* CBaseBoard::Elements() const {
    return m_style.GetPieceElements();
}

void CBaseBoard::DrawCentred(QPainter& painter, const QImage& image, QPoint centre) const {
    if (image.isNull()) {
        return;
    }
    painter.drawImage(centre.x() - image.width() / 2, centre.y() - image.height() / 2, image);
}

void CBaseBoard::DrawMarks(QPainter& painter) {
    const CBasePieceShowElements* elements = Elements();
    if (elements == nullptr) {
        return;
    }
    for (int square : m_targetMarks) {
        DrawCentred(painter, elements->TargetMarkImage(), SquareCentre(square));
    }
    for (const auto* list : {&m_lastMoveMarks, &m_selectionMarks}) {
        for (int square : *list) {
            DrawCentred(painter, elements->MoveFrameImage(), SquareCentre(square));
        }
    }
}

void CBaseBoard::DrawRoute(QPainter&) {}

void CBaseBoard::DrawSquareNumbers(QPainter&) {}

void CBaseBoard::DrawPiece(QPainter& painter, std::uint8_t code, QPoint centre, int fadeCounter) const {
    const CBasePieceShowElements* elements = Elements();
    if (elements == nullptr || fadeCounter <= 0) {
        return;
    }
    QImage cell = elements->PieceCell(code);
    if (cell.isNull()) {
        return;
    }
    if (const auto look = FadeLookFor(fadeCounter, SideNibble(code) != 0 ? 1 : 0)) {
        cell = cell.convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < cell.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(cell.scanLine(y));
            for (int x = 0; x < cell.width(); ++x) {
                const QRgb c = line[x];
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
        for (int n = 1; n <= count; ++n) {
            if (position[n] != kEmpty) {
                DrawPiece(painter, position[n], SquareCentre(n));
            }
        }
        return;
    }
    const std::vector<int>& captured = m_animation.CapturedSquares();
    const std::vector<int>& fade = m_animation.FadeCounters();
    for (std::size_t i = 0; i < captured.size(); ++i) {
        const int square = captured[i];
        if (fade[i] > 0 && square > 0 && square <= count) {
            DrawPiece(painter, m_animation.BoardBefore()[square], SquareCentre(square), fade[i]);
        }
    }
    const QPoint at = m_animation.DrawnPosition();
    DrawPiece(painter, m_animation.Piece(), at);
    const Snapshot& during = m_animation.BoardDuring();
    for (int n = 1; n <= count; ++n) {
        if (during[n] != kEmpty) {
            DrawPiece(painter, during[n], SquareCentre(n));
        }
    }
    if (m_animation.Step()) {
        Invalidate(); // the final frame shows the position itself
    }
}

// --- Window plumbing -----------------------------------------------------------------------------

void CBaseBoard::onTimer(int id) {
    if (id == kBoardTimerId && m_animation.Running()) {
        Invalidate();
    }
}

void CBaseBoard::OnGameMessage(const CMessageRev& message) {
    m_model.OnGameMessage(message);
}

} // namespace tavlero
