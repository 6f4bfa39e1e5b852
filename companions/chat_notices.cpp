/*
 * Turns server messages into lines in the chat. OnServerMessage has Route pass the record to the
 * On overload for its type; types without an overload of their own fall to the header's empty
 * template. The notices take user names from the people registry or from the record itself and go
 * out through Write, while chat messages are handed to ShowReceived as they came.
 */
#include "companions/chat_notices.h"

#include "companions/chat_format.h"
#include "companions/chat_lines.h"
#include "companions/chat_ports.h"
#include "companions/vrx_chat_imp.h"
#include "protocol/person.h"

#include <optional>

namespace tavlero {

void CChatNotices::Write(std::int32_t colour, const std::string& text) {
    ChatFormat format = ChatFormat::Default();
    format.colour = colour;
    m_chat.AddLine(format, text);
}

void CChatNotices::OnServerMessage(const ServerRecord& record) {
    Route(record, [this](const auto& incoming) { On(incoming); });
}

void CChatNotices::On(const Incoming<MSG_PERSON_ENTERED>& incoming) {
    const PERSON* me = m_people.LocalPerson();
    const PERSON* person = m_people.FindPerson(incoming.record.userId);
    if (me == nullptr || person == nullptr) {
        return;
    }
    Write(0, EnteredNotice(person->username));
}

// This record carries the user name itself, so no registry lookup is needed. The local user's own
// record makes no notice.
void CChatNotices::On(const Incoming<MSG_PERSON_INFO>& incoming) {
    const PERSON* me = m_people.LocalPerson();
    if (me != nullptr && incoming.record.id != me->id) {
        Write(0, EnteredNotice(incoming.record.username));
    }
}

void CChatNotices::On(const Incoming<MSG_LEAVE>& incoming) {
    // The person must still be in the registry at this point; once removed, there is no name to
    // write and no notice appears.
    if (const PERSON* person = m_people.FindPerson(incoming.record.userId)) {
        Write(0, LeftNotice(person->username));
    }
}

void CChatNotices::On(const Incoming<MSG_PERSON_DISCONNECTED>& incoming) {
    const PERSON* person = m_people.FindPerson(incoming.record.userId);
    if (person == nullptr) {
        return;
    }
    Write(ChatFormat::kNoticeColour, DroppedNotice(person->username));
}

void CChatNotices::On(const Incoming<MSG_PLAYTIME_NOTICE>& incoming) {
    const PERSON* me = m_people.LocalPerson();
    // A watcher (watchno 0 or more) gets no warning, nor does a player when the notice is for
    // another seat.
    if (me == nullptr || me->watchno >= 0 || incoming.record.seat != me->seatno) {
        return;
    }
    if (const auto text = PlaytimeWarning(incoming.record.level)) {
        Write(ChatFormat::kNoticeColour, *text);
    }
}

void CChatNotices::On(const Incoming<MSG_CHAT>& incoming) {
    m_chat.ShowReceived(incoming.record);
}

} // namespace tavlero
