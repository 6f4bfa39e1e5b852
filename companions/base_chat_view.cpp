#include "companions/base_chat_view.h"

#include "protocol/connection/message_rev.h"

#include <QResizeEvent>

namespace tavlero {

CBaseChatView::CBaseChatView(QWidget* parent, const ChatViewPorts& ports)
    : QWidget(parent),
      m_chat(ports.controls, ports.people, ports.outgoing, ports.prompter, ports.messageTitle),
      m_notices(m_chat, ports.people) {
    setObjectName(QString::number(kControlId));
    // The control covers the whole view: there is no background to erase.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
}

void CBaseChatView::Create() {
    m_chat.Attach(this, this);
    m_chat.ApplyAppearance();
    m_chat.Layout(0, 0, width(), height());
    show();
}

void CBaseChatView::resizeEvent(QResizeEvent* e) {
    m_chat.Layout(0, 0, e->size().width(), e->size().height());
}

void CBaseChatView::OnServerMessage(const CMessageRev& message) {
    m_notices.OnServerMessage(message.Record());
}

} // namespace tavlero
