#pragma once
// The table's log: the category "tavlero.table", where the table notes what it refuses, once, with the
// reason: a server message whose body does not hold its record (the table model checks every game
// message it takes before anything acts on it; what it refuses changes nothing), or a command it cannot
// carry out. Quiet by default: the notes are informational, and QT_LOGGING_RULES="tavlero.table.info=true"
// shows them.

#include "protocol/message_types.h"
#include "protocol/result.h"

#include <QLoggingCategory>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace tavlero {

const QLoggingCategory& TableLog();

// Why the body of a server message does not hold its record (CheckBody of the message catalogue);
// nothing when it does.
std::optional<ProtocolError> RefusalOf(MessageType type, std::span<const std::uint8_t> body);

// Notes a server message the table drops because its body did not decode.
void LogRefusedMessage(MessageType type, std::size_t bodySize, ProtocolError error);
// Notes a command the table did not carry out.
void LogRefusedCommand(const char* command, const char* why);

} // namespace tavlero
