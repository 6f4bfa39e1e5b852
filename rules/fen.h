#pragma once
// Positions in the portable notation's FEN form: "W:W31-50:B1-20", kings prefixed with K, squares
// listed singly or as ranges, separated by commas. White is side 0 (it moves first, from the
// high-numbered squares), black is side 1.

#include <optional>
#include <string>
#include <string_view>

#include "rules/board.h"
#include "rules/geometry.h"

namespace tavlero {

struct FenPosition {
    Snapshot board;
    int sideToMove = 0;
};

// nullopt for text that is not a position of this board (with the reason in `error` when given).
std::optional<FenPosition> ParseFen(std::string_view text, const Dimension& dim, std::string* error = nullptr);
std::string ToFen(const Snapshot& board, int sideToMove, const Dimension& dim);

} // namespace tavlero
