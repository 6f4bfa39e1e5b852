/*
 * Replays a record by filling the pending slot, then sending an agreed reply.
 */
#include "model/start_replay.h"

#include "model/flow_ports.h"
#include "protocol/game_messages.h"
#include "protocol/message_types.h"

namespace tavlero {

ReplayOutcome ReplayRecord(const GameRecord& record, std::optional<GameRecord>& pending, OutgoingPort& outgoing) {
    if (record.moves.empty()) {
        return ReplayOutcome::NoMoves;
    }
    // Filled before the reply goes out, since the answer that loops back relies on this data.
    pending = record;
    outgoing.SendRecord(MSG_RESUME_REPLY, ResumeReply{-1, 1});
    return ReplayOutcome::Replayed;
}

ReplayOutcome StartReplay(const QString& path, const RecordLoader& load, std::optional<GameRecord>& pending,
                          OutgoingPort& outgoing) {
    // An empty loader counts as a failed load; calling an empty std::function would throw.
    const std::optional<GameRecord> record = load ? load(path) : std::nullopt;
    if (!record) {
        return ReplayOutcome::LoadFailed;
    }
    return ReplayRecord(*record, pending, outgoing);
}

} // namespace tavlero
