#pragma once
// The record a resume request describes. The data of the last request received, or of the record loaded
// for a replay, is held by the table model (CTableModel::PendingResume()); each new request replaces it.

#include "protocol/game_records.h"
#include "records/game_record.h"

#include <optional>

namespace tavlero {

// The record a resume request describes. The request carries no names, version or subtype.
GameRecord RecordFromResumeRequest(const ResumeRequest& request);

} // namespace tavlero
