#pragma once
// Why a PDN game is refused, and where: every refusal names its reason and, when a move is at
// fault, the move's number and text as written, so a user can find it in his file.

#include "errors/result.h"

#include <cstdint>
#include <string>
#include <utility>

namespace tavlero {

enum class PdnError : std::uint8_t {
    kGameType,              // a GameType other than 20 or 26
    kBrokenTag,             // a tag that is not [Name "value"], or one not closed
    kBadFen,                // a FEN tag that is not a position of the board
    kUnclosedComment,       // a { comment } without its end
    kUnclosedVariation,     // a ( variation ) without its end
    kStrayVariationEnd,     // a ')' that closes no variation
    kUnreadableMove,        // a token in the moves that is neither a move, a number nor a result
    kNotASquare,            // a square number or name that is not on this board
    kIllegalMove,           // no legal move joins these squares here
    kNoRouteThroughSquares, // a capture joins the two ends, but none passes the squares between
    kAmbiguousCapture,      // captures that take different pieces fit the squares written
    kTooManyMoves,          // more moves than a record can count
    kSetUpPosition,         // a record always starts from the opening
    kNoGame,                // a text with no game in it
    kCannotOpen,            // the file is missing or not readable
    kTooLarge,              // the file is larger than a PDN file may be here
    kTooManyTags,           // a game with more tags than any tool writes
    kTooManyGames,          // a file with more games than are read from one
};

// A short English description for logs and tool output; never contains data from the input.
const char* DescribePdnError(PdnError error);

struct PdnRefusal {
    PdnRefusal() = default;
    explicit PdnRefusal(PdnError why, std::string written = {}) : reason(why), text(std::move(written)) {}
    PdnRefusal(PdnError why, int number, bool black, std::string written)
        : reason(why), moveNumber(number), blackMove(black), text(std::move(written)) {}

    PdnError reason = PdnError::kNoGame;
    int moveNumber = 0; // the move's number, 0 when no move is at fault
    bool blackMove = false;
    std::string text; // the move or the tag as written; empty when nothing more is to be said

    bool operator==(const PdnRefusal&) const = default;
};

// "move 12... 23x34: ambiguous: ..." or "game type \"21\" is not played here".
std::string Describe(const PdnRefusal& refusal);

template <class T> using PdnResult = errors::Result<T, PdnRefusal>;

} // namespace tavlero
