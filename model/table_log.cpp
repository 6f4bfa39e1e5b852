#include "model/table_log.h"

#include "protocol/message_bodies.h"

namespace tavlero {

namespace {

// Informational notes only: warnings and above are shown, the notes when the rules ask for them.
Q_LOGGING_CATEGORY(lcTable, "tavlero.table", QtWarningMsg)

} // namespace

const QLoggingCategory& TableLog() {
    return lcTable();
}

// By the message catalogue. A 663 is not checked here: its record comes decoded with the envelope.
std::optional<ProtocolError> RefusalOf(MessageType type, std::span<const std::uint8_t> body) {
    if (type == MSG_RESTORE_TABLE) {
        return std::nullopt;
    }
    return CheckBody(type, body);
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
