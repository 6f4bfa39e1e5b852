#pragma once
// Splits PDN text (UTF-8) into its games: each game's tags and the tokens of its main line, with
// comments, escape lines and variations passed over. The squares of older exports that pad numbers
// with a space ("1- 7", "47x 9") come back as one token. Nothing here knows the rules; the reader
// makes moves of the tokens.

#include "records/pdn_error.h"
#include "records/pdn_game.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tavlero {

struct PdnGameText {
    std::vector<PdnTag> tags;
    std::vector<std::string> tokens; // move numbers, moves, marks, NAGs and results, as written
    std::optional<PdnRefusal> fault; // a broken tag, comment or variation; the tokens stop there
};

// A new game begins at a tag after movetext, or at a move after a result token. A fault ends only
// the game it is in: the scan goes on at the next line that opens a tag.
std::vector<PdnGameText> ScanPdnGames(std::string_view text);

} // namespace tavlero
