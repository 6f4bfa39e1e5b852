#pragma once
// Squares as PDN writes them: numbers 1..N on both boards, and on the 8x8 board also the algebraic
// names other tools use for it (a1 is White's left corner, the letter counts columns from there,
// the digit rows from White's side).

#include "rules/geometry.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tavlero {

bool UsesAlgebraicSquares(const Dimension& dimension);

std::string PdnSquareName(int square, const Dimension& dimension, bool algebraic);

// The squares of a move written as squares joined by '-', 'x' or ':' ("32-28", "47x38x24",
// "c3-d4", "e3xg5"). nullopt when the text is not of that form; a square that is not on the board
// is 0, so the caller can say which of the two is wrong.
std::optional<std::vector<int>> ParsePdnSquares(std::string_view text, const Dimension& dimension);

} // namespace tavlero
