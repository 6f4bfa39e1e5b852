/*
 * Opens a table without drawing anything: the first OpenTable builds the runtime around a newly
 * made socket control, and later calls return that runtime's connection.
 */
#include "shell/automation/headless_table_window.h"

#include "platform/table_context.h"
#include "protocol/lazy_connection/lazy_socket_control.h"

namespace tavlero {

HeadlessTableWindow::HeadlessTableWindow(TableContext& table, ProtocolState& state, CPlayerManager& players,
                                         CCommunicationLayer& outgoing, FrameHost& host,
                                         ControlFactory makeControl)
    : m_table(table), m_state(state), m_players(players), m_outgoing(outgoing), m_host(host),
      m_makeControl(std::move(makeControl)) {
    // The default factory captures this and runs only in OpenTable, so the object must stay at its
    // address until then.
    if (!m_makeControl) {
        m_makeControl = [this] {
            return std::make_unique<LazySocketControl>(m_table.GetTimers(), ConnectionModuleBesideProgram());
        };
    }
}

CFrameConnection& HeadlessTableWindow::OpenTable() {
    if (!m_runtime) {
        m_runtime =
            std::make_unique<TableRuntime>(m_table, m_state, m_players, m_outgoing, m_makeControl(), m_host);
    }
    return m_runtime->Connection();
}

} // namespace tavlero
