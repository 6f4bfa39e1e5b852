#pragma once
// Reading and writing the two files whole. A write goes to a temporary file beside the target and
// replaces it only once every byte is out, so a crash or a full disk never leaves half a record or
// half an index behind.

#include "records/game_record.h"
#include "records/record_error.h"

#include <QString>
#include <vector>

class QIODevice;

namespace tavlero {

// The record, or why it was refused (a version other than exactly 1.1 is kWrongVersion). Checks the
// layout only: whether the moves are legal is the replaying reader's check (record_moves.h).
RecordResult<GameRecord> ReadRecord(QIODevice& device);
RecordResult<GameRecord> ReadRecordFile(const QString& path);

bool WriteRecord(QIODevice& device, const GameRecord& record);
bool WriteRecordFile(const QString& path, const GameRecord& record);

// False when the index cannot be opened; `out` then stays as it was. A damaged index gives the
// entries read before the damage.
bool ReadIndex(QIODevice& device, std::vector<ResumeEntry>& out);
bool ReadIndexFile(const QString& path, std::vector<ResumeEntry>& out);

bool WriteIndex(QIODevice& device, const std::vector<ResumeEntry>& entries);
bool WriteIndexFile(const QString& path, const std::vector<ResumeEntry>& entries);

} // namespace tavlero
