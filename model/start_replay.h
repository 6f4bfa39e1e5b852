#pragma once
// Replaying a record on the table without a server: the record becomes the pending resume data and an
// agreed resume answer goes out, which offline review loops straight back to the table's windows.

#include "records/game_record.h"

#include <QString>
#include <functional>
#include <optional>

namespace tavlero {

class OutgoingPort;

enum class ReplayOutcome { Replayed, LoadFailed, NoMoves };

// Reads a record file; nothing when it cannot be read (the reader reports why itself).
using RecordLoader = std::function<std::optional<GameRecord>(const QString& path)>;

// Nothing happens to a record without moves.
// `pending` is the table's resume slot (CTableModel::PendingResume()).
ReplayOutcome ReplayRecord(const GameRecord& record, std::optional<GameRecord>& pending, OutgoingPort& outgoing);
ReplayOutcome StartReplay(const QString& path, const RecordLoader& load, std::optional<GameRecord>& pending,
                          OutgoingPort& outgoing);

// Shown when a record holds no move to replay.
inline constexpr const char* kNoMovesText = "不存在走子纪录，不能续盘！";

} // namespace tavlero
