/*
 * Constructs the table's long-lived objects, hands out references to them and loads the skin on
 * demand.
 */
#include "table/ports/table_object_set.h"

#include "platform/table_context.h"

namespace tavlero {

// The outgoing path gets the member m_protocol, not the argument, so it shares the numbers that
// Objects() hands out.
CTableObjectSet::CTableObjectSet(TableContext& table, const ProtocolSettings& protocol)
    : m_table(table), m_protocol(protocol), m_players(table), m_outgoing(table, m_protocol),
      m_buttons(m_settings) {}

TableObjects CTableObjectSet::Objects() {
    return TableObjects{m_protocol, m_players, m_outgoing, m_clockSettings, m_settings, m_skin, m_buttons};
}

CSkinManager& CTableObjectSet::LoadedSkin() {
    if (!m_skinLoaded) {
        // Set before loading, so the folder is read at most once, whatever the load yields.
        m_skinLoaded = true;
        m_skin.LoadSkin(CurrentSkinEnvironment(m_table.Lobby.subtype));
    }
    return m_skin;
}

} // namespace tavlero
