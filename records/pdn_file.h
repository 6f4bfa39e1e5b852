#pragma once
// A PDN file read whole: its bytes decoded (pdn_text.h), its games read (pdn_reader.h). The table
// opens one where it opens a record, so a game from elsewhere replays like a saved one.

#include "records/game_record.h"
#include "records/pdn_error.h"
#include "records/pdn_reader.h"
#include "records/pdn_text.h"

#include <QLoggingCategory>
#include <QString>
#include <vector>

namespace tavlero {

Q_DECLARE_LOGGING_CATEGORY(lcRecords)

// Far beyond any collection a user keeps in one file; a larger one is not read into memory.
inline constexpr qint64 kMaxPdnFileBytes = 16 * 1024 * 1024;

// "*.pdn", in any case.
bool IsPdnPath(const QString& path);

// The file's text, or kCannotOpen / kTooLarge.
PdnResult<PdnText> ReadPdnText(const QString& path, PdnEncoding encoding = PdnEncoding::kAuto);

// The record of the first game of the file that a record can hold; without one, the refusal of the
// first game. A refusal is logged once to "tavlero.records".
PdnResult<GameRecord> ReadPdnFileRecord(const QString& path);

} // namespace tavlero
