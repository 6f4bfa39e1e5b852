/*
 * Converts between square numbers and points and derives set-up, promotion and steps from them.
 * Everything follows from GetLineCount, so both boards share the code. Dark squares are numbered
 * from 1, row by row from the top, half a line to each row, and 0 stands for no square.
 */
#include "rules/geometry.h"

namespace tavlero {

int Dimension::PointToSquare(CBasePoint p) const {
    const int k = GetLineCount() / 2;
    if (p.x % 2 == p.y % 2) {
        return 0;
    }
    return p.x / 2 + k * p.y + 1;
}

// Even rows begin with a light square, hence the extra 1. On 10x10, square 6 gives y = 5 / 5 = 1
// and x = 0. Expects n to be at least 1.
CBasePoint Dimension::SquareToPoint(int n) const {
    const int k = GetLineCount() / 2;
    const int y = (n - 1) / k;
    const int x = 2 * ((n - 1) % k) + (y % 2 == 0 ? 1 : 0);
    return CBasePoint(static_cast<std::int16_t>(x), static_cast<std::int16_t>(y));
}

int Dimension::GetSquareCount() const {
    const int n = GetLineCount();
    return n * n / 2;
}

void Dimension::SetInitialPosition(Snapshot& snapshot) const {
    snapshot.board.fill(kEmpty);
    const int count = GetSquareCount();
    // Gives 20 men of 50 squares and, rounded down, 12 of 32, leaving two empty rows on either
    // board.
    const int men = count * 2 / 5; // two fifths of the squares for each side
    for (int n = 1; n <= men; ++n) {
        snapshot[n] = kManSide1;
    }
    for (int n = count - men + 1; n <= count; ++n) {
        snapshot[n] = kManSide0;
    }
}

// Looks only at the piece's side, not at whether it is already a king.
bool Dimension::IsPromotionSquare(std::uint8_t piece, int n) const {
    const int k = GetLineCount() / 2;
    const int count = GetSquareCount();
    if (SideNibble(piece) != 0) {
        return n > count - k && n <= count;
    }
    return n >= 1 && n <= k;
}

int Dimension::Step(int n, int d) const {
    const CBasePoint p = SquareToPoint(n);
    const int x = p.x + kDirections[static_cast<std::size_t>(d)].dx;
    const int y = p.y + kDirections[static_cast<std::size_t>(d)].dy;
    // Must precede PointToSquare, which does not check bounds.
    if (!IsOnBoard(x, y)) {
        return 0;
    }
    return PointToSquare(CBasePoint(static_cast<std::int16_t>(x), static_cast<std::int16_t>(y)));
}

const Dimension& Dimension8x8() {
    static const Dimension_64 instance;
    return instance;
}

const Dimension& Dimension10x10() {
    static const Dimension_100 instance;
    return instance;
}

const Dimension& GetDimension(std::int16_t subtype) { return subtype == 2 ? Dimension8x8() : Dimension10x10(); }

CBasePoint MapToView(int bottomSide, int viewerSide, CBasePoint p, int columns, int rows) {
    if (bottomSide == viewerSide) {
        return p;
    }
    return CBasePoint(static_cast<std::int16_t>(columns - 1 - p.x), static_cast<std::int16_t>(rows - 1 - p.y));
}

// Matches MapToView: on 10x10, square 1 at (1, 0) turns to (8, 9), which is square 50 = 50 + 1 -
// 1.
int MapSquareToView(int bottomSide, int viewerSide, int square, const Dimension& dim) {
    return bottomSide == viewerSide ? square : dim.GetSquareCount() + 1 - square;
}

} // namespace tavlero
