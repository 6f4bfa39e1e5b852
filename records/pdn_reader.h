#pragma once
// Reading PDN 3.0 text: the first game of a file, its tags and its main line. Comments, variations,
// move numbers, annotation marks and NAGs are passed over; every move is checked against the rules
// and becomes a move record with its route index.

#include "records/game_record.h"
#include "records/pdn_game.h"

#include <optional>
#include <string>
#include <string_view>

namespace tavlero {

// nullopt with the reason in `error`: a game type other than 20 or 26, a broken tag or FEN, or a
// move that is not legal where it stands (named with its number and text).
std::optional<PdnGame> ReadPdn(std::string_view text, std::string* error = nullptr);

// A record of the game: White in entry 0 with side 0, Black in entry 1 with side 1, the clock
// settings of a review table. A game from a set-up position is refused: a record always starts
// from the opening.
std::optional<GameRecord> RecordFromPdnGame(const PdnGame& game, std::string* error = nullptr);

std::optional<GameRecord> ImportPdnToRecord(std::string_view text, std::string* error = nullptr);

} // namespace tavlero
