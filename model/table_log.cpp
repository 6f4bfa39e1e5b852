#include "model/table_log.h"

#include "protocol/game_records.h"
#include "protocol/move_wire_record.h"
#include "protocol/small_records.h"

namespace tavlero {

namespace {

// Informational notes only: warnings and above are shown, the notes when the rules ask for them.
Q_LOGGING_CATEGORY(lcTable, "tavlero.table", QtWarningMsg)

template <class Record> std::optional<ProtocolError> Check(std::span<const std::uint8_t> body) {
    auto decoded = Record::Decode(body);
    if (decoded) {
        return std::nullopt;
    }
    return decoded.error();
}

} // namespace

const QLoggingCategory& TableLog() {
    return lcTable();
}

// A 663 is not checked here: its record comes decoded with the envelope.
std::optional<ProtocolError> RefusalOf(MessageType type, std::span<const std::uint8_t> body) {
    switch (type) {
    case MSG_GAME_SETTINGS:
        return Check<GameSettings>(body);
    case MSG_RESTORE_IDLE:
        return Check<RestoreSettings>(body);
    case MSG_GAME_SCORE:
        return Check<ScoreBlock>(body);
    case MSG_RESUME_REQUEST:
        return Check<ResumeRequest>(body);
    case MSG_MOVE:
        return Check<MoveWireRecord>(body);
    case MSG_RESET_ACK:
    case MSG_SWAP_REQUEST:
    case MSG_RESUME_REPLY:
    case MSG_START:
    case MSG_GAME_BEGIN:
    case MSG_MAGIC_ACTION_FAILED:
        return Check<SeatPair>(body);
    case MSG_SWAP_REPLY:
    case MSG_TAKEBACK_REQUEST:
    case MSG_DRAW_OFFER:
    case MSG_DRAW_REPLY:
    case MSG_ADJOURN_REQUEST:
        return Check<ThreeValues>(body);
    case MSG_TAKEBACK_REPLY:
    case MSG_ADJOURN_REPLY:
    case MSG_GAME_RESULT:
        return Check<FourValues>(body);
    default:
        return std::nullopt;
    }
}

void LogRefusedMessage(MessageType type, std::size_t bodySize, ProtocolError error) {
    const char* name = MessageTypeName(type);
    qCInfo(lcTable).nospace() << "refused message " << type << " (" << (name != nullptr ? name : "unknown")
                              << "), " << bodySize << " bytes: " << DescribeProtocolError(error);
}

void LogRefusedCommand(const char* command, const char* why) {
    qCInfo(lcTable).nospace() << "refused command " << command << ": " << why;
}

} // namespace tavlero
