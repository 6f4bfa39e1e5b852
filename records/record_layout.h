#pragma once
// The two file layouts, each written down once for both directions of the archive.

#include "records/game_record.h"
#include "records/record_archive.h"

#include <span>
#include <vector>

namespace tavlero {

// The record file: every field in order, nothing before or after. Loading reads exactly the stored
// number of move entries and refuses a seat count outside 0..2, a negative move count and data that
// ends early (the archive is then no longer Good()). Storing refuses a record whose moves do not fit
// the 16-bit count.
void SerializeRecord(RecordArchive& archive, GameRecord& record);

// The resume index: a 16-bit entry count, then the entries. Loading keeps the entries read before
// the data ended and drops every entry of another version.
void SerializeIndex(RecordArchive& archive, std::vector<ResumeEntry>& entries);

// One move entry of the record file (18 bytes), in the file's own field order.
void SerializeMoveEntry(RecordArchive& archive, MoveRecord& move);

inline constexpr int kMoveEntryBytes = 18;

} // namespace tavlero
