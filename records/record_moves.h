#pragma once
// Whether the moves a record holds are a game that can have been played: from the start position of
// the record's board, each move one of the legal moves of the side whose turn it is. A record that
// fails this is damaged, however well its bytes are formed.

#include "records/game_record.h"

namespace tavlero {

bool RecordMovesAreLegal(const GameRecord& record);

} // namespace tavlero
