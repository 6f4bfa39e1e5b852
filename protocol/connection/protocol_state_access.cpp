/*
 * Finds or creates the one protocol state the table's context holds, so whichever function runs
 * first fixes the settings.
 */
#include "protocol/connection/protocol_state_access.h"

#include "platform/table_context.h"

namespace tavlero {

ProtocolState& InstallProtocolState(TableContext& table, const ProtocolSettings& settings) {
    if (ProtocolState* existing = table.FindSingle<ProtocolState>()) {
        return *existing;
    }
    return table.EmplaceSingle<ProtocolState>(settings);
}

ProtocolState& GetProtocolState(TableContext& table) {
    if (ProtocolState* existing = table.FindSingle<ProtocolState>()) {
        return *existing;
    }
    // Loaded only while the table has no state; a failed load therefore settles it on the
    // defaults.
    const ProtocolSettingsLoad load = LoadProtocolSettings();
    return table.EmplaceSingle<ProtocolState>(load.ok ? load.settings : ProtocolSettings::Defaults());
}

} // namespace tavlero
