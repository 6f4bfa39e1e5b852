/*
 * The constructor takes over the socket control and passes it to the connection together with the
 * table's player manager and the frame host.
 */
#include "shell/table_runtime.h"

#include "platform/table_context.h"
#include "players/player_manager.h"
#include "protocol/socket_control.h"

namespace tavlero {

TableRuntime::TableRuntime(TableContext& table, std::unique_ptr<CSocketControl> control, FrameHost& host)
    : m_control(std::move(control)), m_people(table.Single<CPlayerManager>()),
      m_connection(table, *m_control, m_people, host) {}

} // namespace tavlero
