/*
 * Wires dialogs, services and the frame's host into one set, with the services asking their save
 * question through the dialogs.
 */
#include "table/ports/table_ports.h"

#include "players/player_manager.h"
#include "protocol/connection/communication_layer.h"
#include "records/dialog_input.h"
#include "records/resume_manager.h"
#include "table/ports/dialog_input_window.h"
#include "rules/diagram.h"

namespace tavlero {

// Members are built in the header's order, dialogs before services before host, because the host
// takes references to both. The save question captures this, which is why the set cannot be
// copied, and the position is kept by address, so it must outlive the set.
CTablePortSet::CTablePortSet(TableContext& table, const CDraughtsDiagram& diagram, const SeatsPort& seats,
                             const TableObjects& objects)
    : m_seats(seats), m_outgoing(objects.outgoing),
      m_dialogs(table, m_outgoing, m_seats, diagram, objects.buttons),
      m_services(table, objects,
                 CResumeManager::Parts{
                     &diagram,
                     [this](const QString& text, const QString& saveCaption, const QString& discardCaption) {
                         return m_dialogs.Verify(text, saveCaption, discardCaption);
                     },
                     PresentDialogInput}),
      m_host(m_dialogs, m_services) {}

CTablePortSet::~CTablePortSet() = default;

// The returned loader also holds this and must not be called after the set is gone.
RecordLoader CTablePortSet::Loader() {
    return [this](const QString& path) { return m_services.LoadRecord(path); };
}

} // namespace tavlero
