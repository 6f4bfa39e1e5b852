/*
 * Translates Qt key codes into board actions and moves a cursor across the playable squares. The
 * dx and dy of a kStep key are what Step takes. Step moves nothing until Place has set a point on
 * the grid.
 */
#include "model/board_cursor.h"

#include <Qt>

namespace tavlero {

namespace {

CBasePoint GridPoint(int x, int y) {
    return {static_cast<std::int16_t>(x), static_cast<std::int16_t>(y)};
}

} // namespace

BoardKey BoardKeyOf(int qtKey) {
    switch (qtKey) {
    case Qt::Key_Left:
        return {BoardKey::Kind::kStep, -1, 0};
    case Qt::Key_Right:
        return {BoardKey::Kind::kStep, 1, 0};
    case Qt::Key_Up:
        return {BoardKey::Kind::kStep, 0, -1};
    case Qt::Key_Down:
        return {BoardKey::Kind::kStep, 0, 1};
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        return {BoardKey::Kind::kPick};
    case Qt::Key_Escape:
        return {BoardKey::Kind::kCancel};
    default:
        return {};
    }
}

void BoardCursor::Place(CBasePoint p) {
    if (OnGrid(p)) {
        m_at = p;
    }
}

bool BoardCursor::Step(int dx, int dy, const Playable& playable) {
    if (!Placed()) {
        return false;
    }
    if (dy == 0) {
        // Skips unplayable squares until one fits or the row ends; m_at changes only on success.
        for (CBasePoint p = GridPoint(m_at.x + dx, m_at.y); OnGrid(p); p = GridPoint(p.x + dx, p.y)) {
            if (playable(p)) {
                m_at = p;
                return true;
            }
        }
        return false;
    }
    const int y = m_at.y + dy;
    // From (4, 3) going up it tries (4, 2), (3, 2), (5, 2). The "+ 0" makes the first entry an int
    // like the others, which the list needs.
    for (const int x : {m_at.x + 0, m_at.x - 1, m_at.x + 1}) {
        const CBasePoint p = GridPoint(x, y);
        if (OnGrid(p) && playable(p)) {
            m_at = p;
            return true;
        }
    }
    return false;
}

} // namespace tavlero
