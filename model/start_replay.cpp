#include "model/start_replay.h"

#include "model/flow_ports.h"
#include "model/pending_resume.h"
#include "protocol/game_messages.h"
#include "protocol/message_types.h"

namespace tavlero {

ReplayOutcome ReplayRecord(const GameRecord& record, OutgoingPort& outgoing) {
    if (record.moves.empty()) {
        return ReplayOutcome::NoMoves;
    }
    PendingResume() = record;
    outgoing.SendRecord(MSG_RESUME_REPLY, ResumeReply{-1, 1});
    return ReplayOutcome::Replayed;
}

ReplayOutcome StartReplay(const QString& path, const RecordLoader& load, OutgoingPort& outgoing) {
    const std::optional<GameRecord> record = load ? load(path) : std::nullopt;
    if (!record) {
        return ReplayOutcome::LoadFailed;
    }
    return ReplayRecord(*record, outgoing);
}

} // namespace tavlero
