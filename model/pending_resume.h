#pragma once
// The data of the last resume request received, or of the record loaded for a replay. One slot per table,
// kept in the table context; each new request replaces what it held.

#include "protocol/game_records.h"
#include "records/game_record.h"

#include <optional>

namespace tavlero {

struct PendingResumeSlot {
    std::optional<GameRecord> record;
};

// The slot of the table in force.
std::optional<GameRecord>& PendingResume();

// The record a resume request describes. The request carries no names, version or subtype.
GameRecord RecordFromResumeRequest(const ResumeRequest& request);

} // namespace tavlero
