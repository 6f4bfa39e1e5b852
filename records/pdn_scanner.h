#pragma once
// Splits PDN text (UTF-8) into its games: each game's tags and the tokens of its main line, with
// comments, escape lines and variations passed over. The squares of older exports that pad numbers
// with a space ("1- 7", "47x 9") come back as one token. Nothing here knows the rules; the reader
// makes moves of the tokens.

#include "records/pdn_error.h"
#include "records/pdn_game.h"

#include <functional>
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

// Bounds on what one file makes the reader keep, far above real files: each game costs far more
// memory than the few bytes it may take in the text.
inline constexpr std::size_t kMaxPdnTagsPerGame = 256;
inline constexpr std::size_t kMaxPdnGames = 100000;
// A record counts at most 32767 moves; with move numbers and marks a game has a few tokens a move.
inline constexpr std::size_t kMaxPdnTokensPerGame = 4 * 32768;

// Hands each game to `take` as soon as it is scanned, so no more than one game's tokens are held.
// A new game begins at a tag after movetext, or at a move after a result token. A fault ends only
// the game it is in: the scan goes on at the next line that opens a tag. `take` returns false to stop;
// past kMaxPdnGames the scan stops with a last game whose fault is kTooManyGames.
void ScanPdnGames(std::string_view text, const std::function<bool(PdnGameText&&)>& take);

} // namespace tavlero
