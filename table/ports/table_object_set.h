#pragma once
// The owner of the table's long-lived objects (TableObjects), made once when the table program or a test
// starts and kept until the end, after every window and port that uses them has gone.

#include "companions/bitmap_button_shared.h"
#include "players/player_manager.h"
#include "players/player_time_control.h"
#include "protocol/connection/communication_layer.h"
#include "protocol/protocol_settings.h"
#include "protocol/protocol_state.h"
#include "skin/settings.h"
#include "skin/skin_manager.h"
#include "table/ports/table_objects.h"

namespace tavlero {

class TableContext;

class CTableObjectSet {
public:
    // The sequence numbers start from these shared values.
    CTableObjectSet(TableContext& table, const ProtocolSettings& protocol);
    CTableObjectSet(const CTableObjectSet&) = delete;
    CTableObjectSet& operator=(const CTableObjectSet&) = delete;

    TableObjects Objects();

    // The skin record, read from the skin folder for the lobby's board on the first call (so the lobby
    // must have chosen the board by then); the same record afterwards.
    CSkinManager& LoadedSkin();

private:
    TableContext& m_table;
    ProtocolState m_protocol;
    CPlayerManager m_players;
    CPlayerTimeControl m_clockSettings;
    CCommunicationLayer m_outgoing;
    TableSettings m_settings;
    CSkinManager m_skin;
    bool m_skinLoaded = false;
    CBitmapButtonShared m_buttons;
};

} // namespace tavlero
