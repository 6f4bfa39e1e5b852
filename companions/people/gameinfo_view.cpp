#include "companions/people/gameinfo_view.h"

#include "protocol/connection/message_rev.h"

#include <QResizeEvent>

namespace tavlero {

CBaseGameinfoView::CBaseGameinfoView(QWidget* parent, Ports ports)
    : QWidget(parent), m_register(std::move(ports.registerForMessages)),
      m_list(ports.services, ports.heads, std::move(ports.factory)),
      m_logic(m_list, ports.players, ports.host) {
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
    if (m_register) {
        m_register(this);
    }
    m_list.Attach(this, this);
    m_logic.Create();
    m_list.Layout(0, 0, width(), height());
}

bool CBaseGameinfoView::event(QEvent* e) {
    return platform::deliverMessage(e, *this) || QWidget::event(e);
}

void CBaseGameinfoView::onMessage(const platform::Message& message) {
    if (const CMessageRev* received = ReceivedMessage(message)) {
        m_logic.OnServerMessage(received->type(), received->body());
    }
}

void CBaseGameinfoView::resizeEvent(QResizeEvent* e) {
    m_list.Layout(0, 0, e->size().width(), e->size().height());
}

void CBaseGameinfoView::paintEvent(QPaintEvent*) {
    // Nothing of its own to draw: the list fills the window.
}

} // namespace tavlero
