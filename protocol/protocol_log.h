#pragma once
// The log of the protocol layer: every message, body or stream this side refuses, once, with its reason.
//
// Its lines go to the category "tavlero.protocol" at the info level, which is off unless a program turns
// it on: the table keeps quiet by default, the server and the bot switch their categories on at start-up
// (EnableProgramLog), and QT_LOGGING_RULES overrides either, e.g. QT_LOGGING_RULES="tavlero.*.info=true".
// A line names the message and the reason, never the bytes: nothing that came in is echoed, and no shared
// protocol value is ever written.

#include "protocol/message_types.h"
#include "protocol/result.h"

#include <QLoggingCategory>
#include <cstddef>

namespace tavlero {

Q_DECLARE_LOGGING_CATEGORY(lcProtocol)

// LogRefusedBody (declared in result.h) writes "refused MSG_MOVE (21 bytes): body size does not match
// its record"; LogRefusedEntries "refused MSG_PERSON_LIST after its first 2 entries (256 bytes): ...".

// Turns the info level of every "tavlero.*" category on, below whatever QT_LOGGING_RULES says: for the
// programs around the table, whose log is their record of what happened.
void EnableProgramLog();

} // namespace tavlero
