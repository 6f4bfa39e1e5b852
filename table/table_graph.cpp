/*
 * Builds the model, then ports over its position and seats, then connects them.
 */
#include "table/table_graph.h"

namespace tavlero {

CTableGraph::CTableGraph(TableContext& table, CPlayerManager& players)
    : m_model(table, players), m_ports(table, m_model.Diagram(), m_model.Seats()) {
    m_model.Connect(m_ports.ModelPorts());
}

} // namespace tavlero
