#include "study/study_geometry.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace tavlero {

namespace {

std::int16_t Cell(long long pixel, long long origin, long long size) {
    const long long cell = (pixel - origin + size / 2) / size;
    // A pixel far off the window stays far off the board instead of wrapping back onto it.
    return static_cast<std::int16_t>(std::clamp<long long>(cell, std::numeric_limits<std::int16_t>::min(),
                                                           std::numeric_limits<std::int16_t>::max()));
}

} // namespace

CBasePoint StudyGeometry::PixelToBoard(int px, int py) const {
    if (squareWidth <= 0 || squareHeight <= 0) {
        return CBasePoint(0, 0);
    }
    return CBasePoint(Cell(px, origin.x(), squareWidth), Cell(py, origin.y(), squareHeight));
}

StudyGeometry StudyGeometryFor(const Dimension& dimension) {
    // The geometry follows the board in force rather than the subtype's number: a table whose subtype
    // is neither 1 nor 2 plays on 10x10, and its study must draw ten lines too.
    if (dimension.GetLineCount() == 10) {
        return StudyGeometry{QSize(354, 354), QPoint(28, 28), 33, 33, 30, 10};
    }
    return StudyGeometry{QSize(362, 362), QPoint(33, 34), 42, 42, 38, 8};
}

} // namespace tavlero
