/*
 * Turns a square number into PDN text and the text of a move back into square numbers, with
 * Dimension giving the geometry. ParsePdnSquares takes one square per round and keeps two failures
 * apart: bad form ends it with nullopt, while a well-formed square off the board goes on as 0.
 */
#include "records/pdn_squares.h"

#include <charconv>

namespace tavlero {
namespace {

// A route never has more landing squares than the board has squares.
constexpr std::size_t kMaxSquaresInMove = 64;

bool IsSeparator(char c) {
    return c == '-' || c == 'x' || c == 'X' || c == ':';
}

} // namespace

bool UsesAlgebraicSquares(const Dimension& dimension) {
    return dimension.GetLineCount() == 8;
}

std::string PdnSquareName(int square, const Dimension& dimension, bool algebraic) {
    if (!algebraic) {
        return std::to_string(square);
    }
    const CBasePoint p = dimension.SquareToPoint(square);
    std::string name(1, static_cast<char>('a' + p.x));
    // Rows count against y, so on 8 lines y 7 is row 1 and y 0 is row 8.
    name += std::to_string(dimension.GetLineCount() - p.y);
    return name;
}

std::optional<std::vector<int>> ParsePdnSquares(std::string_view text, const Dimension& dimension) {
    std::vector<int> squares;
    const int lines = dimension.GetLineCount();
    std::size_t at = 0;
    while (true) {
        // Reached with empty text and after a trailing separator, as in "32-".
        if (at >= text.size()) {
            return std::nullopt;
        }
        int square = 0;
        const char c = text[at];
        if (c >= 'a' && c < 'a' + lines) {
            // Algebraic: a column letter, then the row counted from White's side.
            int row = 0;
            const auto [end, ec] = std::from_chars(text.data() + at + 1, text.data() + text.size(), row);
            if (ec != std::errc() || !UsesAlgebraicSquares(dimension)) {
                return std::nullopt;
            }
            const int x = c - 'a';
            const int y = lines - row;
            // Tested on the full ints before they are narrowed: "c65539" gives y -65531, which
            // would wrap to 5 in 16 bits and pass for c3.
            if (dimension.IsOnBoard(x, y)) {
                square = dimension.PointToSquare(
                    CBasePoint(static_cast<std::int16_t>(x), static_cast<std::int16_t>(y)));
            }
            at = static_cast<std::size_t>(end - text.data());
        } else {
            int value = 0;
            const auto [end, ec] = std::from_chars(text.data() + at, text.data() + text.size(), value);
            // A number too large for int fails here and refuses the whole text; one that fits but
            // is off the board becomes 0 below.
            if (ec != std::errc()) {
                return std::nullopt;
            }
            square = value >= 1 && value <= dimension.GetSquareCount() ? value : 0;
            at = static_cast<std::size_t>(end - text.data());
        }
        squares.push_back(square);
        if (squares.size() > kMaxSquaresInMove) {
            return std::nullopt;
        }
        if (at == text.size()) {
            break;
        }
        // Algebraic squares may follow each other without a separator, as in "c3d4".
        const bool nextIsName = c >= 'a' && text[at] >= 'a' && text[at] < 'a' + lines;
        if (!nextIsName && !IsSeparator(text[at])) {
            return std::nullopt;
        }
        // A name that follows directly is itself the start of the next round, so nothing is
        // stepped over.
        at += nextIsName ? 0 : 1;
    }
    if (squares.size() < 2) {
        return std::nullopt;
    }
    return squares;
}

} // namespace tavlero
