/*
 * Builds the model first, then the ports over its position and seats, and last ties the two
 * together.
 */
#include "table/ports/table_graph.h"

namespace tavlero {

CTableGraph::CTableGraph(TableContext& table, const TableObjects& objects)
    : m_objects(objects), m_people(objects.players), m_model(table, m_people, objects.clockSettings),
      m_ports(table, m_model.Diagram(), m_model.Seats(), objects),
      m_chat(table, objects.players, objects.outgoing, m_ports.Table()) {
    // Model and ports need each other, so this waits until both are constructed.
    m_model.Connect(m_ports.ModelPorts());
    // The count stays in the model; the dialogs only call back for it.
    m_ports.Dialogs().SetTakeBackCounter([this] { return m_model.CountTakeBackRequest(); });
}

} // namespace tavlero
