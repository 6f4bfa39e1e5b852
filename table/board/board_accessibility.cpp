/*
 * Turns the board into text for assistive tools. The factory gives Qt a BoardAccessible for a
 * CBaseBoard, and that object keeps no text of its own: each query builds its answer from the
 * board's current cursor, diagram and last announcement. Changes travel the other way through
 * Announce, which stores the sentence and signals that the description changed, so that it is read
 * again.
 */
#include "table/board/board_accessibility.h"

#include "platform/table_context.h"
#include "table/board/base_board.h"

#include <QAccessible>
#include <QStringList>

namespace tavlero {

namespace {

QString SideName(int side) {
    return side == 0 ? QObject::tr("White") : QObject::tr("Black");
}

// A null result tells Qt that this factory has no interface for the object, so other widgets keep
// their usual one.
QAccessibleInterface* BoardFactory(const QString&, QObject* object) {
    if (auto* board = dynamic_cast<CBaseBoard*>(object)) {
        return new BoardAccessible(board);
    }
    return nullptr;
}

} // namespace

BoardAccessible::BoardAccessible(CBaseBoard* board) : QAccessibleWidget(board, QAccessible::Table) {}

const CBaseBoard& BoardAccessible::Board() const {
    // The downcast holds because the constructor accepts only a CBaseBoard.
    return *static_cast<const CBaseBoard*>(widget());
}

QString BoardAccessible::text(QAccessible::Text t) const {
    switch (t) {
    case QAccessible::Name:
        return QObject::tr("Draughts board");
    case QAccessible::Description: {
        // The latest announcement comes first, so a reader hears the news before the much longer
        // list of pieces.
        QStringList parts;
        if (!Board().LastAnnouncement().isEmpty()) {
            parts << Board().LastAnnouncement();
        }
        if (const int square = Board().CursorSquare(); square != 0) {
            parts << QObject::tr("Cursor: %1").arg(Board().SquareText(square));
        }
        parts << Board().PositionText();
        return parts.join(QStringLiteral(". "));
    }
    case QAccessible::Value:
        return Board().CursorSquare() != 0 ? Board().SquareText(Board().CursorSquare()) : QString();
    default:
        return QAccessibleWidget::text(t);
    }
}

void InstallBoardAccessibility() {
    // The static initialiser runs once, so repeated calls do not register the factory again.
    static const bool installed = [] {
        QAccessible::installFactory(BoardFactory);
        return true;
    }();
    (void)installed;
}

// --- The board's texts -----------------------------------------------------------------------------

QString CBaseBoard::SquareText(int square) const {
    // Squares count from 1; the check also keeps the index into the snapshot in range.
    if (square <= 0 || square > GetBoardDimension().GetSquareCount()) {
        return {};
    }
    const std::uint8_t piece = m_model.Diagram().Current()[square];
    if (piece == kEmpty) {
        return tr("square %1, empty").arg(square);
    }
    const int side = SideNibble(piece) != 0 ? 1 : 0;
    // The number fills %1 first, then the two strings fill %2 and %3 together, as in "square 12,
    // white king".
    return tr("square %1, %2 %3")
        .arg(square)
        .arg(SideName(side).toLower(), IsKing(piece) ? tr("king") : tr("man"));
}

// Yields, for example, "Last move 32-28. White men: 28 31, kings: 5. Black men: none". Kings are
// mentioned only when a side has some.
QString CBaseBoard::PositionText() const {
    const Snapshot& position = m_model.Diagram().Current();
    QStringList sides;
    for (int side = 0; side < 2; ++side) {
        QStringList men;
        QStringList kings;
        for (int n = 1; n <= GetBoardDimension().GetSquareCount(); ++n) {
            const std::uint8_t piece = position[n];
            if (piece != kEmpty && (SideNibble(piece) != 0 ? 1 : 0) == side) {
                (IsKing(piece) ? kings : men) << QString::number(n);
            }
        }
        QString text =
            tr("%1 men: %2").arg(SideName(side), men.isEmpty() ? tr("none") : men.join(QLatin1Char(' ')));
        if (!kings.isEmpty()) {
            text += tr(", kings: %1").arg(kings.join(QLatin1Char(' ')));
        }
        sides << text;
    }
    QString last = m_lastMoveMarks.size() == 2
                       ? tr("Last move %1-%2").arg(m_lastMoveMarks[0]).arg(m_lastMoveMarks[1])
                       : tr("No move yet");
    return last + QStringLiteral(". ") + sides.join(QStringLiteral(". "));
}

void CBaseBoard::Announce(const QString& text) {
    // Stored even when no reader is active, so a later query still finds it, and before the event,
    // so a query made in response gets the new text.
    m_announcement = text;
    // The toolkit has no announcement event here: a screen reader reads the changed description.
    if (QAccessible::isActive()) {
        QAccessibleEvent event(this, QAccessible::DescriptionChanged);
        QAccessible::updateAccessibility(&event);
    }
}

void CBaseBoard::AnnouncePhase() {
    const TableState state = m_table.TableState;
    if (state == m_announcedPhase) {
        return;
    }
    // Phases without a sentence are remembered too, so coming back to play from one of them is
    // announced again.
    m_announcedPhase = state;
    if (state == TableState::kPlaying) {
        Announce(tr("The game has begun"));
    } else if (state == TableState::kGameOver) {
        Announce(tr("The game is over"));
    }
}

void CBaseBoard::AnnounceMove(const AppliedMove& move) {
    if (move.route.empty()) {
        return;
    }
    // The mover's side is read from the position before the move, where the piece still stands on
    // the first square of its route.
    const std::uint8_t piece = move.before[move.route.front()];
    const int side = SideNibble(piece) != 0 ? 1 : 0;
    Announce(tr("%1 played %2").arg(SideName(side), QString::fromStdString(move.notation)));
}

} // namespace tavlero
