/*
 * Gathers references to the table context's shared objects.
 */
#include "table/table_objects.h"

#include "platform/table_context.h"
#include "players/player_manager.h"
#include "players/player_time_control.h"
#include "protocol/connection/communication_layer.h"
#include "skin/settings.h"

namespace tavlero {

TableObjects TableObjectsOf(TableContext& table) {
    // The initialisers follow the field order of TableObjects. Nothing is copied, so the context
    // must outlive the result.
    return TableObjects{table.Single<CPlayerManager>(), table.Single<CCommunicationLayer>(),
                        table.Single<CPlayerTimeControl>(), table.Single<TableSettings>()};
}

} // namespace tavlero
