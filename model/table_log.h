#pragma once
// The table's log: the category "tavlero.table", where the table notes a command it cannot carry out,
// once, with the reason (a server message it cannot read is refused where it is read, in the protocol's
// log). Quiet by default: the notes are informational, and QT_LOGGING_RULES="tavlero.table.info=true"
// shows them.

#include <QLoggingCategory>

namespace tavlero {

const QLoggingCategory& TableLog();

// Notes a command the table did not carry out.
void LogRefusedCommand(const char* command, const char* why);

} // namespace tavlero
