#pragma once
// The selection and the hover of a board, the same on the table board and on the study board: which piece
// is picked, the squares it may go to, the frame that follows the pointer (or the keyboard cursor) to a
// target, and the piece being dragged. It works on square numbers and reads the board's move generator;
// the board turns pixels and keys into squares, paints the marks and makes the move it is handed back.
//
// A pick on a movable piece selects it; a pick on one of its targets gives the move; a pick on another
// movable piece selects that one instead; anything else is refused (the board sounds it) and the
// selection stays. A piece pressed and moved with the button held is dragged: dropped on a target it
// moves, dropped anywhere else it goes back and stays selected, so a click on a target still moves it.

#include "rules/draughts_rules.h"

#include <QPoint>
#include <optional>
#include <vector>

namespace tavlero {

class BoardSelection {
public:
    enum class Outcome {
        kNone,     // nothing to do: off the board, an empty square with nothing selected
        kSelected, // a piece is picked (or another one instead)
        kRefused,  // a piece that cannot move, or a square that is no target
        kMove,     // the selected piece goes to a target: from() to to()
        kCancelled // a drag or a selection given up
    };
    struct Result {
        Outcome outcome = Outcome::kNone;
        int from = 0;
        int to = 0;
    };

    // A pick (a press of the mouse, Enter or Space) on a square; 0 for a point off the playable squares.
    // `occupied` says whether a piece stands there.
    Result Pick(int square, bool occupied, const CDraughtsRules& rules);
    // The pointer or the cursor is over a square (0 for none). True when the marks changed.
    bool Hover(int square);
    // Whether a pick on the square would select a piece: the pointer shows it.
    static bool Movable(int square, const CDraughtsRules& rules);

    // The button went down on a square after its pick: a drag may start there if it holds the selected
    // piece. Moved with the button held, the drag starts once the pointer has gone `threshold` pixels;
    // true while it goes on. A drop ends it on a square (0 for off the board).
    void Pressed(int square, QPoint at);
    bool DragMoved(QPoint at, int threshold);
    Result Drop(int square);
    // The button is up: no drag can start before the next press.
    void ButtonReleased() { m_pressedAt.reset(); }
    bool Dragging() const { return m_dragging; }

    // Right click or Esc: the drag and the selection are given up, the marks with them.
    Result Cancel();
    // The move was handed on: nothing is selected, the marks stay until the board clears them.
    void Release();
    // Selection and marks cleared (a new position, a relayed move).
    void Clear();
    // A mark on a square that must move (the only piece that can answer), before anything is picked.
    void MarkTarget(int square) { m_targets.push_back(square); }

    bool HasSelection() const { return m_has; }
    int Selected() const { return m_has ? m_selected : 0; }
    const std::vector<int>& SelectionMarks() const { return m_marks; }
    const std::vector<int>& TargetMarks() const { return m_targets; }
    bool IsTarget(int square) const;
    // Picks a piece whatever it may do (a test's or a caller's own choice).
    void Select(int square, const CDraughtsRules& rules);

private:
    bool m_has = false;
    bool m_dragging = false;
    std::optional<QPoint> m_pressedAt; // on the selected piece
    int m_selected = 0;
    std::vector<int> m_marks;
    std::vector<int> m_targets;
};

} // namespace tavlero
