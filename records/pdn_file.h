#pragma once
// A PDN file read whole: its bytes decoded (pdn_text.h), its games read (pdn_reader.h). The table
// opens one where it opens a record, so a game from elsewhere replays like a saved one.

#include "records/game_record.h"
#include "records/pdn_error.h"
#include "records/pdn_reader.h"
#include "records/pdn_text.h"
#include "records/record_error.h"

#include <QString>
#include <vector>

namespace tavlero {

// Far beyond any collection a user keeps in one file; a larger one is not read into memory.
inline constexpr qint64 kMaxPdnFileBytes = 16 * 1024 * 1024;

// "*.pdn", in any case.
bool IsPdnPath(const QString& path);

// The file's text, or kCannotOpen / kTooLarge.
PdnResult<PdnText> ReadPdnText(const QString& path, PdnEncoding encoding = PdnEncoding::kAuto);

// The record of the first game of the file that a record can hold, where the table reads a record:
// a file that cannot be opened is kCannotOpen, one without such a game kNoRecordGame, and the PDN
// reason (the first game's) is logged once to "tavlero.records".
RecordResult<GameRecord> ReadPdnFileRecord(const QString& path);

} // namespace tavlero
