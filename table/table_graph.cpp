#include "table/table_graph.h"

namespace tavlero {

CTableGraph::CTableGraph(TableContext& table, CPlayerManager& players, ShellOpen& pages)
    : m_model(table, players), m_ports(table, m_model.Diagram(), m_model.Seats()),
      m_chat(table, players, m_ports.OutgoingPath(), m_ports.Table(), pages) {
    m_model.Connect(m_ports.ModelPorts());
}

} // namespace tavlero
