#pragma once
// The chat view's reading of the server's messages: who came, who left, who dropped out, the
// anti-addiction warnings, and the chat lines themselves. What they mean for the table (the
// opponent-dropped flag) is the table model's.

#include "protocol/server_records.h"

#include <cstdint>
#include <string>

namespace tavlero {

class CVrxChatImp;
class ChatPeople;

class CChatNotices {
public:
    CChatNotices(CVrxChatImp& chat, ChatPeople& people) : m_chat(chat), m_people(people) {}

    void OnServerMessage(const ServerRecord& record);

private:
    void On(const Incoming<MSG_PERSON_ENTERED>& incoming);
    void On(const Incoming<MSG_PERSON_INFO>& incoming);
    void On(const Incoming<MSG_LEAVE>& incoming);
    void On(const Incoming<MSG_PERSON_DISCONNECTED>& incoming);
    void On(const Incoming<MSG_PLAYTIME_NOTICE>& incoming);
    void On(const Incoming<MSG_CHAT>& incoming);
    template <MessageType Type> void On(const Incoming<Type>&) {}

    void Write(std::int32_t colour, const std::string& text);

    CVrxChatImp& m_chat;
    ChatPeople& m_people;
};

} // namespace tavlero
