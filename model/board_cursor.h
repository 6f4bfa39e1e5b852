#pragma once
// The keyboard cursor of a board: a point of the grid as the viewer sees it (column 0 on the left, row 0
// at the top), moved by the arrow keys over the playable squares only. Left and right go along the row
// to the next playable square; up and down go to the row above or below, onto the playable square
// beside the column (the nearer one to the left first, then to the right). At the edge it stays.

#include "rules/geometry.h"

#include <functional>

namespace tavlero {

// What a key does on a board, the same on every board: the arrows step the cursor, Enter, Return and
// Space pick the square under it, Esc gives up the selection; any other key is not the board's.
struct BoardKey {
    enum class Kind { kNone, kStep, kPick, kCancel };
    Kind kind = Kind::kNone;
    int dx = 0;
    int dy = 0;
};
BoardKey BoardKeyOf(int qtKey);

class BoardCursor {
public:
    // Whether a point of the viewer's grid is a playable square.
    using Playable = std::function<bool(CBasePoint)>;

    BoardCursor(int columns, int rows) : m_columns(columns), m_rows(rows) {}

    // dx, dy each -1, 0 or 1. False when the cursor could not move.
    bool Step(int dx, int dy, const Playable& playable);
    // Puts the cursor on a point (one of the viewer's grid); a point off the grid is ignored.
    void Place(CBasePoint p);
    CBasePoint Point() const { return m_at; }
    bool Placed() const { return m_at.x >= 0; }

private:
    bool OnGrid(CBasePoint p) const { return p.x >= 0 && p.y >= 0 && p.x < m_columns && p.y < m_rows; }

    int m_columns;
    int m_rows;
    CBasePoint m_at{-1, -1};
};

} // namespace tavlero
