#include "companions/people/gameinfo_view.h"

#include "model/table_model.h"
#include "protocol/connection/message_rev.h"

#include <QResizeEvent>

namespace tavlero {

CBaseGameinfoView::CBaseGameinfoView(QWidget* parent, Ports ports)
    : QWidget(parent), m_model(ports.model), m_list(ports.services, ports.heads, std::move(ports.factory)),
      m_logic(m_list, ports.players, ports.chat) {
    setObjectName(QString::number(kViewId));
    // The list covers the whole window, so there is no background to erase.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
}

void CBaseGameinfoView::Create() {
    if (m_created) {
        return;
    }
    m_created = true;
    QObject::connect(&m_model, &CTableModel::serverMessage, this,
                     [this](const CMessageRev& message) { m_logic.OnServerMessage(message); });
    QObject::connect(&m_model, &CTableModel::peopleChanged, this,
                     [this](const PeopleChange& change) { m_logic.OnPeopleChanged(change); });
    m_list.Attach(this, this);
    m_logic.Create();
    m_list.Layout(0, 0, width(), height());
}

void CBaseGameinfoView::resizeEvent(QResizeEvent* e) {
    m_list.Layout(0, 0, e->size().width(), e->size().height());
}

void CBaseGameinfoView::paintEvent(QPaintEvent*) {
    // Nothing of its own to draw: the list fills the window.
}

} // namespace tavlero
