/*
 * Hosts the chat control and turns table events into chat lines. Posted records come in through
 * event() and onMessage() to OnServerMessage(), where the chat wrapper has the first say and the
 * On() overloads write the notices. Arrivals and departures come by the feed's signals once
 * Follow() has been called. Both paths look names up in m_people and end in Write().
 */
#include "companions/base_chat_view.h"

#include "companions/chat_format.h"
#include "companions/chat_lines.h"
#include "companions/chat_ports.h"
#include "players/people_feed.h"
#include "protocol/connection/message_rev.h"
#include "protocol/person.h"

#include <QResizeEvent>

namespace tavlero {

CBaseChatView::CBaseChatView(QWidget* parent, const ChatViewPorts& ports)
    : QWidget(parent), m_people(ports.people),
      m_chat(ports.controls, ports.people, ports.outgoing, ports.prompter, ports.messageTitle) {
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

void CBaseChatView::Follow(const PeopleFeed& people) {
    // The view is the context object of both connections, so Qt drops them when it is destroyed
    // and the captured this cannot dangle.
    connect(&people, &PeopleFeed::personArrived, this, [this](const TablePerson& person) { OnArrived(person); });
    connect(&people, &PeopleFeed::personLeaving, this, [this](std::uint32_t id, bool) { OnLeaving(id); });
}

void CBaseChatView::resizeEvent(QResizeEvent* e) {
    m_chat.Layout(0, 0, e->size().width(), e->size().height());
}

bool CBaseChatView::event(QEvent* e) {
    // A message that deliverMessage takes ends here; everything else, resizing included, needs
    // QWidget's own handling.
    return platform::deliverMessage(e, *this) || QWidget::event(e);
}

void CBaseChatView::onMessage(const platform::Message& message) {
    if (const CMessageRev* received = ReceivedMessage(message)) {
        OnServerMessage(*received);
    }
}

void CBaseChatView::OnServerMessage(const CMessageRev& message) {
    // The chat line is the wrapper's; the notices are the view's.
    if (m_chat.OnServerMessage(message.Record()) == 0) {
        Route(message.Record(), [this](const auto& incoming) { On(incoming); });
    }
}

void CBaseChatView::Write(std::int32_t colour, const std::string& text) {
    ChatFormat format = ChatFormat::Default();
    format.colour = colour;
    m_chat.AddLine(format, text);
}

void CBaseChatView::On(const Incoming<MSG_PERSON_ENTERED>& incoming) {
    const PERSON* person = m_people.FindPerson(incoming.record.userId);
    // Stays silent until the local person is known, and also when the registry has no entry to
    // take the name from.
    if (m_people.LocalPerson() != nullptr && person != nullptr) {
        Write(0, EnteredNotice(person->username));
    }
}

void CBaseChatView::OnArrived(const TablePerson& person) {
    const PERSON* me = m_people.LocalPerson();
    // The user's own arrival is not announced. The name comes from the signal's person, so no
    // lookup is needed.
    if (me != nullptr && person.id != me->id) {
        Write(0, EnteredNotice(person.username));
    }
}

void CBaseChatView::OnLeaving(std::uint32_t id) {
    // Only the id arrives, so the person must still be in the registry when the signal is raised;
    // otherwise no line is written.
    if (const PERSON* person = m_people.FindPerson(id)) {
        Write(0, LeftNotice(person->username));
    }
}

void CBaseChatView::On(const Incoming<MSG_PERSON_DISCONNECTED>& incoming) {
    if (const PERSON* person = m_people.FindPerson(incoming.record.userId)) {
        Write(ChatFormat::kNoticeColour, DroppedNotice(person->username));
    }
}

void CBaseChatView::On(const Incoming<MSG_PLAYTIME_NOTICE>& incoming) {
    const PERSON* me = m_people.LocalPerson();
    // The warning is for the local person's own seat and only while watchno is negative: with
    // seatno 2 and watchno -1 a record for seat 2 passes, with watchno 0 it does not.
    if (me == nullptr || me->watchno >= 0 || incoming.record.seat != me->seatno) {
        return;
    }
    if (const auto text = PlaytimeWarning(incoming.record.level)) {
        Write(ChatFormat::kNoticeColour, *text);
    }
}

} // namespace tavlero
