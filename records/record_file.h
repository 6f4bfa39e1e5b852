#pragma once
// Reading and writing the two files whole. A write goes to a temporary file beside the target and
// replaces it only once every byte is out, so a crash or a full disk never leaves half a record or
// half an index behind.

#include "records/game_record.h"

#include <QString>
#include <vector>

class QIODevice;

namespace tavlero {

enum class RecordReadStatus {
    Ok,
    CannotOpen,   // missing or not readable
    Unreadable,   // ends early, or announces what the file cannot hold
    WrongVersion, // a version other than exactly 1.1
};

// `out` is changed only on Ok.
RecordReadStatus ReadRecord(QIODevice& device, GameRecord& out);
RecordReadStatus ReadRecordFile(const QString& path, GameRecord& out);

bool WriteRecord(QIODevice& device, const GameRecord& record);
bool WriteRecordFile(const QString& path, const GameRecord& record);

// False when the index cannot be opened; `out` then stays as it was. A damaged index gives the
// entries read before the damage.
bool ReadIndex(QIODevice& device, std::vector<ResumeEntry>& out);
bool ReadIndexFile(const QString& path, std::vector<ResumeEntry>& out);

bool WriteIndex(QIODevice& device, const std::vector<ResumeEntry>& entries);
bool WriteIndexFile(const QString& path, const std::vector<ResumeEntry>& entries);

} // namespace tavlero
