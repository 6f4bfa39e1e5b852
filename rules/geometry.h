#pragma once
// Board geometry: board points, square numbers, the four diagonal directions and the two board sizes.
// Nothing outside this file knows the board size; everything asks the Dimension in force.

#include <array>
#include <cstdint>

#include "rules/board.h"

namespace tavlero {

class CBasePoint {
public:
    CBasePoint() = default;
    CBasePoint(std::int16_t column, std::int16_t row) : x(column), y(row) {}
    CBasePoint(const CBasePoint&) = default;
    CBasePoint& operator=(const CBasePoint&) = default;
    virtual ~CBasePoint() = default;

    bool operator==(const CBasePoint& o) const { return x == o.x && y == o.y; }

    std::int16_t x = 0; // column, 0 = leftmost of the unrotated board
    std::int16_t y = 0; // row, 0 = top of the unrotated board
};

// Directions 0..3: up-left, up-right, down-right, down-left. The number is the tie-break order of
// every move list, so it must not change.
struct Direction {
    int dx;
    int dy;
};
inline constexpr std::array<Direction, 4> kDirections{{{-1, -1}, {+1, -1}, {+1, +1}, {-1, +1}}};

class Dimension {
public:
    virtual ~Dimension() = default;
    virtual int GetLineCount() const = 0;
    // 0 for a light square; defined for points on the board only.
    virtual int PointToSquare(CBasePoint p) const;
    virtual CBasePoint SquareToPoint(int n) const;
    virtual void SetInitialPosition(Snapshot& snapshot) const;
    virtual int GetSquareCount() const;
    virtual bool IsPromotionSquare(std::uint8_t piece, int n) const;

    bool IsOnBoard(int x, int y) const {
        const int n = GetLineCount();
        return x >= 0 && y >= 0 && x < n && y < n;
    }
    // The square one step from n in direction d, or 0 at the edge.
    int Step(int n, int d) const;
};

class Dimension_64 final : public Dimension {
public:
    int GetLineCount() const override { return 8; }
};

class Dimension_100 final : public Dimension {
public:
    int GetLineCount() const override { return 10; }
};

// The 8x8 board for subtype 2, the 10x10 board for every other value. The instances live for the
// whole run.
const Dimension& GetDimension(std::int16_t subtype);
const Dimension& Dimension8x8();
const Dimension& Dimension10x10();

// The viewer rotation: unchanged when bottom and viewer side agree, else turned by 180 degrees.
// Its own inverse, so it serves painting and mouse input alike.
CBasePoint MapToView(int bottomSide, int viewerSide, CBasePoint p, int columns, int rows);
int MapSquareToView(int bottomSide, int viewerSide, int square, const Dimension& dim);

} // namespace tavlero
