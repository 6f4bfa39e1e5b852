// The board's keyboard: the cursor over the playable squares, picks by Enter or Space, Esc, the flip, and
// the board's own menu. The cursor moves over the board as the viewer sees it, so the arrows follow the
// screen whichever side is at the bottom.
#include "table/board/base_board.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>

namespace tavlero {

int CBaseBoard::CursorSquare() const {
    if (!m_cursor.Placed()) {
        return 0;
    }
    const CBasePoint p = ViewPoint(m_cursor.Point());
    return IsPlayableSquare(p) ? SquareOf(p) : 0;
}

void CBaseBoard::PlaceCursor() {
    if (m_cursor.Placed()) {
        return;
    }
    // On the selected piece, else on a piece that can move, else on the first square.
    int square = HasSelection() ? m_selection.Selected() : 0;
    if (square == 0) {
        std::vector<int> movable;
        InputRules().GetMovablePieces(movable);
        square = movable.empty() ? 1 : movable.front();
    }
    m_cursor.Place(ViewPoint(GetBoardDimension().SquareToPoint(square)));
}

void CBaseBoard::MoveCursor(int dx, int dy) {
    PlaceCursor();
    const bool moved =
        m_cursor.Step(dx, dy, [this](CBasePoint view) { return IsPlayableSquare(ViewPoint(view)); });
    if (!moved) {
        return;
    }
    HoverSquare(ViewPoint(m_cursor.Point()));
    Announce(SquareText(CursorSquare()));
    Invalidate();
}

void CBaseBoard::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_F && e->modifiers() == Qt::NoModifier) {
        Flip();
        e->accept();
        return;
    }
    const BoardKey action = BoardKeyOf(e->key());
    switch (action.kind) {
    case BoardKey::Kind::kStep:
        MoveCursor(action.dx, action.dy);
        break;
    case BoardKey::Kind::kPick:
        PlaceCursor();
        Pick(ViewPoint(m_cursor.Point()));
        Invalidate();
        break;
    case BoardKey::Kind::kCancel:
        if (!HasSelection() && !m_premove.Waiting()) {
            e->ignore();
            return;
        }
        CancelInput();
        break;
    case BoardKey::Kind::kNone:
        QWidget::keyPressEvent(e);
        return;
    }
    e->accept();
}

void CBaseBoard::focusInEvent(QFocusEvent* e) {
    PlaceCursor();
    Invalidate();
    QWidget::focusInEvent(e);
}

void CBaseBoard::focusOutEvent(QFocusEvent* e) {
    Invalidate();
    QWidget::focusOutEvent(e);
}

void CBaseBoard::Flip() {
    // The cursor stays on its square, which now shows elsewhere.
    const int square = CursorSquare();
    m_flipped = !m_flipped;
    if (square != 0) {
        m_cursor.Place(ViewPoint(GetBoardDimension().SquareToPoint(square)));
    }
    m_animation.Stop();
    Announce(m_flipped ? tr("Board flipped") : tr("Board turned back"));
    Invalidate();
}

std::unique_ptr<QMenu> CBaseBoard::MakeContextMenu() {
    auto menu = std::make_unique<QMenu>(this);
    QAction* flip = menu->addAction(tr("Flip board\tF"));
    flip->setCheckable(true);
    flip->setChecked(m_flipped);
    QObject::connect(flip, &QAction::triggered, this, [this] { Flip(); });
    return menu;
}

void CBaseBoard::contextMenuEvent(QContextMenuEvent* e) {
    // The right press that gave up a selection opens no menu.
    if (std::exchange(m_rightPressCancelled, false) && e->reason() == QContextMenuEvent::Mouse) {
        return;
    }
    MakeContextMenu()->exec(e->globalPos());
}

void CBaseBoard::DrawInputMarks(QPainter& painter) {
    const int w = Geometry().squareWidth;
    const int h = Geometry().squareHeight;
    const auto box = [&](int square) {
        const QPoint c = SquareCentre(square);
        return QRect(c.x() - w / 2 + 2, c.y() - h / 2 + 2, w - 4, h - 4);
    };
    if (const auto& premove = m_premove.Waiting()) {
        for (int square : {premove->from, premove->to}) {
            painter.fillRect(box(square), QColor(40, 120, 255, 110));
        }
    }
    if (hasFocus() && CursorSquare() != 0) {
        painter.setPen(QPen(QColor(255, 220, 0), 3));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(box(CursorSquare()));
    }
}

} // namespace tavlero
