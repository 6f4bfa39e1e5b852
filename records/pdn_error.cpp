/*
 * Puts a refusal into one line of English, the place first and then the reason, which comes from a
 * fixed set of sentences.
 */
#include "records/pdn_error.h"

namespace tavlero {

const char* DescribePdnError(PdnError error) {
    // There is no default case, so a compiler that checks enum switches can point out a reason
    // added without a sentence.
    switch (error) {
    case PdnError::kGameType:
        return "game type is not played here (only 20 and 26)";
    case PdnError::kBrokenTag:
        return "a tag is not of the form [Name \"value\"]";
    case PdnError::kBadFen:
        return "the FEN tag is not a position of this board";
    case PdnError::kUnclosedComment:
        return "a comment is not closed";
    case PdnError::kUnclosedVariation:
        return "a variation is not closed";
    case PdnError::kStrayVariationEnd:
        return "a variation closes that was never opened";
    case PdnError::kUnreadableMove:
        return "unreadable move";
    case PdnError::kNotASquare:
        return "not a square of this board";
    case PdnError::kIllegalMove:
        return "not a legal move in this position";
    case PdnError::kNoRouteThroughSquares:
        return "no capture route passes these squares";
    case PdnError::kAmbiguousCapture:
        return "ambiguous: captures of different pieces fit; write the whole path";
    case PdnError::kTooManyMoves:
        return "too many moves for a record";
    case PdnError::kSetUpPosition:
        return "the game starts from a set-up position, which a record cannot hold";
    case PdnError::kNoGame:
        return "no game in the text";
    case PdnError::kCannotOpen:
        return "cannot open the file";
    case PdnError::kTooManyTags:
        return "more tags than a game may have here";
    case PdnError::kTooManyGames:
        return "more games than are read from one file; the rest is not read";
    case PdnError::kTooLarge:
        // The figure is fixed text and has to follow kMaxPdnFileBytes when that changes.
        return "larger than the 16 MiB a PDN file may have here";
    }
    // Reached only by a value outside the enumerators, since each of them returns above.
    return "refused";
}

std::string Describe(const PdnRefusal& refusal) {
    std::string text;
    if (refusal.moveNumber > 0) {
        text = "move " + std::to_string(refusal.moveNumber) + (refusal.blackMove ? "... " : ". ") +
               refusal.text + ": ";
    } else if (!refusal.text.empty()) {
        // A refused GameType of 21 has no move number and reads: "21": game type is not played
        // here (only 20 and 26).
        text = "\"" + refusal.text + "\": ";
    }
    // With neither a move nor a text, the reason stands alone.
    return text + DescribePdnError(refusal.reason);
}

} // namespace tavlero
