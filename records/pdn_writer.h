#pragma once
// Writing a game as PDN 3.0 text.

#include "records/game_record.h"
#include "records/pdn_game.h"

#include <optional>
#include <string>

namespace tavlero {

// The seven required tags (Event, Site, Date, Round, White, Black, Result), GameType, a FEN tag
// only for a game that does not start from the opening, the other tags, then the moves: numbers on
// 10x10, the algebraic names other tools write for the 8x8 board ("c3-d4"). nullopt,
// with the move named in `error`, when a move is not legal where it stands.
std::optional<std::string> WritePdn(const PdnGame& game, std::string* error = nullptr);

// The players by their sides, the board by the subtype, the moves as stored, and the result when
// the position shows it (the side to move cannot move); "*" otherwise, since a record does not
// keep how a game ended.
std::optional<PdnGame> PdnGameFromRecord(const GameRecord& record, std::string* error = nullptr);

std::optional<std::string> ExportRecordToPdn(const GameRecord& record, std::string* error = nullptr);

} // namespace tavlero
