/*
 * Builds the table's ports from the context's shared objects and, for its own lifetime, installs
 * the name window and the save question as the record code's class-wide hooks.
 */
#include "table/table_ports.h"

#include "platform/table_context.h"
#include "players/player_manager.h"
#include "protocol/connection/communication_layer.h"
#include "records/dialog_input.h"
#include "records/resume_manager.h"
#include "table/dialog_input_window.h"
#include "rules/diagram.h"

namespace tavlero {

CTablePortSet::CTablePortSet(TableContext& table, const CDraughtsDiagram& diagram)
    : m_seats(table.Single<CPlayerManager>()), m_outgoing(table.Single<CCommunicationLayer>()),
      m_services(table), m_dialogs(table, m_outgoing, m_seats, diagram),
      m_host(m_dialogs, m_services) {
    CDialogInput::SetPresenter(PresentDialogInput);
    // The hook is static and captures this, so a second set would replace the first one's, and
    // destroying either clears it for both.
    CResumeManager::SetSaveConfirmer(
        [this](const QString& text, const QString& saveCaption, const QString& discardCaption) {
            return m_dialogs.Verify(text, saveCaption, discardCaption);
        });
}

// Without this the static hook would keep calling into destroyed dialogs.
CTablePortSet::~CTablePortSet() {
    CResumeManager::SetSaveConfirmer(nullptr);
    CDialogInput::SetPresenter(nullptr);
}

RecordLoader CTablePortSet::Loader() {
    return [this](const QString& path) { return m_services.LoadRecord(path); };
}

} // namespace tavlero
