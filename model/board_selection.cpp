/*
 * Keeps the state of picking and dragging a piece and reports each step as a Result for the caller
 * to act on. Pick and Drop share the target list that Select fills from the rules. Pressed belongs
 * after Pick, since it compares with the square just selected. A kMove result leaves the selection
 * in place until Release or Clear is called.
 */
#include "model/board_selection.h"

#include <algorithm>

namespace tavlero {

namespace {

bool Contains(const std::vector<int>& list, int value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

} // namespace

bool BoardSelection::Movable(int square, const CDraughtsRules& rules) {
    if (square == 0) {
        return false;
    }
    std::vector<int> movable;
    rules.GetMovablePieces(movable);
    return Contains(movable, square);
}

bool BoardSelection::IsTarget(int square) const {
    return square != 0 && Contains(m_targets, square);
}

void BoardSelection::Select(int square, const CDraughtsRules& rules) {
    m_has = true;
    m_dragging = false;
    m_selected = square;
    m_marks = {square};
    m_targets.clear();
    rules.GetTargets(square, m_targets);
}

BoardSelection::Result BoardSelection::Pick(int square, bool occupied, const CDraughtsRules& rules) {
    if (square == 0) {
        return {};
    }
    if (!m_has) {
        if (!occupied) {
            return {};
        }
        if (!Movable(square, rules)) {
            return {Outcome::kRefused};
        }
        Select(square, rules);
        return {Outcome::kSelected, square};
    }
    // Targets are tested before movable pieces, so a square that is both counts as the move.
    if (IsTarget(square)) {
        m_dragging = false;
        return {Outcome::kMove, m_selected, square};
    }
    if (Movable(square, rules)) {
        Select(square, rules);
        return {Outcome::kSelected, square};
    }
    return {Outcome::kRefused};
}

bool BoardSelection::Hover(int square) {
    // A square already framed changes nothing, so going back to the selected piece leaves the
    // frame on the last target.
    if (!m_has || square == 0 || Contains(m_marks, square)) {
        return false;
    }
    std::vector<int> marks{m_selected};
    if (IsTarget(square)) {
        marks.push_back(square);
    }
    // Passing from one non-target to another gives the same marks, and false spares a repaint.
    if (marks == m_marks) {
        return false;
    }
    m_marks = std::move(marks);
    return true;
}

void BoardSelection::Pressed(int square, QPoint at) {
    // An old press is forgotten first, so a press elsewhere cannot start a drag.
    m_pressedAt.reset();
    if (m_has && square != 0 && square == m_selected) {
        m_pressedAt = at;
    }
}

bool BoardSelection::DragMoved(QPoint at, int threshold) {
    // The distance is the sum of both axes: with a threshold of 10, a shift of 6 and 4 starts the
    // drag.
    if (!m_dragging && m_has && m_pressedAt && (at - *m_pressedAt).manhattanLength() >= threshold) {
        m_dragging = true;
    }
    return m_dragging;
}

BoardSelection::Result BoardSelection::Drop(int square) {
    if (!m_dragging) {
        return {};
    }
    m_dragging = false;
    if (IsTarget(square)) {
        return {Outcome::kMove, m_selected, square};
    }
    // Back where it came from, still selected.
    m_marks = {m_selected};
    return {Outcome::kCancelled};
}

BoardSelection::Result BoardSelection::Cancel() {
    if (!m_has) {
        return {};
    }
    // Saved first because Clear sets m_selected to 0.
    const int from = m_selected;
    Clear();
    return {Outcome::kCancelled, from};
}

void BoardSelection::Release() {
    m_has = false;
    m_dragging = false;
    m_pressedAt.reset();
    m_selected = 0;
}

void BoardSelection::Clear() {
    Release();
    m_marks.clear();
    m_targets.clear();
}

} // namespace tavlero
