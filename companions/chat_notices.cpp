#include "companions/chat_notices.h"

#include "companions/chat_format.h"
#include "companions/chat_lines.h"
#include "companions/chat_ports.h"
#include "companions/companions_log.h"
#include "companions/vrx_chat_imp.h"
#include "protocol/person.h"
#include "protocol/message_bodies.h"

#include <optional>

namespace tavlero {

namespace {

constexpr std::int16_t kSeated = 4; // a person's status while he sits in a seat

template <MessageType Type> std::optional<BodyOf<Type>> Read(std::span<const std::uint8_t> body) {
    auto record = DecodeBody<Type>(body);
    if (!record) {
        qCWarning(lcCompanions) << "message" << Type << "refused by the chat:" << body.size() << "bytes";
        return std::nullopt;
    }
    return *record;
}

} // namespace

void CChatNotices::Write(std::int32_t colour, const std::string& text) {
    ChatFormat format = ChatFormat::Default();
    format.colour = colour;
    m_chat.AddLine(format, text);
}

void CChatNotices::OnServerMessage(std::uint16_t type, std::int32_t length, std::span<const std::uint8_t> body) {
    switch (type) {
    case MSG_PERSON_ENTERED: {
        const auto event = Read<MSG_PERSON_ENTERED>(body);
        const PERSON* me = m_people.LocalPerson();
        const PERSON* person = event ? m_people.FindPerson(event->userId) : nullptr;
        if (me == nullptr || person == nullptr) {
            return;
        }
        Write(0, EnteredNotice(person->username));
        if (person->id != me->id && person->status == kSeated) {
            m_table.SetOpponentDropped(false);
        }
        return;
    }
    case MSG_PERSON_INFO: {
        const auto record = Read<MSG_PERSON_INFO>(body);
        const PERSON* me = m_people.LocalPerson();
        if (record && me != nullptr && record->id != me->id) {
            Write(0, EnteredNotice(record->username));
        }
        return;
    }
    case MSG_LEAVE: {
        const auto leave = Read<MSG_LEAVE>(body);
        if (const PERSON* person = leave ? m_people.FindPerson(leave->userId) : nullptr) {
            Write(0, LeftNotice(person->username));
        }
        return;
    }
    case MSG_PERSON_DISCONNECTED: {
        const auto event = Read<MSG_PERSON_DISCONNECTED>(body);
        const PERSON* person = event ? m_people.FindPerson(event->userId) : nullptr;
        if (person == nullptr) {
            return;
        }
        Write(ChatFormat::kNoticeColour, DroppedNotice(person->username));
        if (person->status == kSeated) {
            m_table.SetOpponentDropped(true);
        }
        return;
    }
    case MSG_PLAYTIME_NOTICE: {
        const auto notice = Read<MSG_PLAYTIME_NOTICE>(body);
        const PERSON* me = m_people.LocalPerson();
        if (!notice || me == nullptr || me->watchno >= 0 || notice->seat != me->seatno) {
            return;
        }
        if (const auto text = PlaytimeWarning(notice->level)) {
            Write(ChatFormat::kNoticeColour, *text);
        }
        return;
    }
    default:
        m_chat.OnServerMessage(type, length, body);
        return;
    }
}

} // namespace tavlero
