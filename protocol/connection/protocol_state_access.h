#pragma once
// The table's sequence numbers and HandshakeDone, one set per table.

#include "protocol/protocol_settings.h"
#include "protocol/protocol_state.h"

namespace tavlero {

class TableContext;

// Puts the table's state in place with these shared values; replaces nothing that exists already.
ProtocolState& InstallProtocolState(TableContext& table, const ProtocolSettings& settings);

// The table's state. Made on first use from the protocol settings file, or from the built-in values
// when that file cannot be read; the program installs it explicitly at start-up so that a refused
// settings file is reported to the user rather than passed over.
ProtocolState& GetProtocolState(TableContext& table);

} // namespace tavlero
