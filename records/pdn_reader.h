#pragma once
// Reading PDN 3.0 text (UTF-8, see pdn_text.h for other encodings): a collection of games, each
// with its tags and main line. Comments, variations, move numbers, annotation marks and NAGs are
// passed over; every move is checked against the rules and becomes a move record with its route
// index. A result token, standard or not ("2-0", "1-1", "4-6", "1/2-1/2", "*"), ends the moves.

#include "records/game_record.h"
#include "records/pdn_error.h"
#include "records/pdn_game.h"
#include "records/pdn_scanner.h"

#include <string>
#include <string_view>
#include <vector>

namespace tavlero {

// One game of a collection: its place (1 for the first), its tags as written even when the game
// is refused, so a refusal can name the game, and the game or why it is refused.
struct PdnEntry {
    int number = 0;
    std::vector<PdnTag> tags;
    PdnResult<PdnGame> game;

    std::string Tag(const std::string& name) const;
    // "White - Black, Event, Date" from whichever of them the game has.
    std::string Title() const;
};

std::vector<PdnEntry> ReadPdnCollection(std::string_view text);

// The first game of the text.
PdnResult<PdnGame> ReadPdn(std::string_view text);
PdnResult<PdnGame> ReadPdnGame(const PdnGameText& game);

// A record of the game: White in entry 0 with side 0, Black in entry 1 with side 1, the clock
// settings of a review table. A game from a set-up position is refused: a record always starts
// from the opening. `notes` gets a line for each thing the record cannot hold as it was: a name
// without a GBK form (kept with its accents taken off, or '?' for what still has none) and a
// result that its last position does not show.
PdnResult<GameRecord> RecordFromPdnGame(const PdnGame& game, std::vector<std::string>* notes = nullptr);

PdnResult<GameRecord> ImportPdnToRecord(std::string_view text);

} // namespace tavlero
