#include "table/board/board_geometry.h"

#include <cstdint>
#include <limits>

namespace tavlero {

namespace {

std::int16_t Cell(long long pixel, long long origin, long long size) {
    if (size <= 0) {
        return 0;
    }
    const long long cell = (pixel - origin + size / 2) / size;
    // A point far off the window stays far off the board instead of wrapping back onto it.
    if (cell > std::numeric_limits<std::int16_t>::max()) {
        return std::numeric_limits<std::int16_t>::max();
    }
    if (cell < std::numeric_limits<std::int16_t>::min()) {
        return std::numeric_limits<std::int16_t>::min();
    }
    return static_cast<std::int16_t>(cell);
}

} // namespace

CBasePoint BoardGeometry::PixelToBoard(int px, int py) const {
    return CBasePoint(Cell(px, origin.x(), squareWidth), Cell(py, origin.y(), squareHeight));
}

} // namespace tavlero
