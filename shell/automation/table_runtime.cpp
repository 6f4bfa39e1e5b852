/*
 * Wires the connection to its control and people adapter; declaration order in the class builds
 * those two before the connection and destroys them after it.
 */
#include "shell/automation/table_runtime.h"

#include "players/player_manager.h"
#include "protocol/socket_control.h"

namespace tavlero {

TableRuntime::TableRuntime(TableContext& table, ProtocolState& state, CPlayerManager& players,
                           CCommunicationLayer& outgoing, std::unique_ptr<CSocketControl> control,
                           FrameHost& host)
    : m_control(std::move(control)), m_people(players),
      m_connection(table, state, *m_control, outgoing, m_people, host) {}

} // namespace tavlero
