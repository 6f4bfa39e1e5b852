#pragma once
// The chat panel's ports over the table's real objects: the player registry for the people, the outgoing
// path for chat lines, the table's opponent-dropped flag, its prompter and message-box title.

#include "companions/base_chat_view.h"
#include "companions/chat_ports.h"

namespace tavlero {

class CCommunicationLayer;
class CPlayerManager;
class TableContext;
class TablePort;

class CTableChatPorts final : private ChatPeople, private ChatOutgoing {
public:
    CTableChatPorts(TableContext& table, const CPlayerManager& players, CCommunicationLayer& layer,
                    const TablePort& services);
    CTableChatPorts(const CTableChatPorts&) = delete;
    CTableChatPorts& operator=(const CTableChatPorts&) = delete;

    // With the control the window makes; the message-box title is the skin's, read now.
    ChatViewPorts ViewPorts(ChatControlFactory& controls);

private:
    const PERSON* LocalPerson() const override;
    const PERSON* FindPerson(std::uint32_t id) const override;
    bool CanChat() const override;
    void SendChat(std::span<const std::uint8_t> body) override;

    TableContext& m_table;
    const CPlayerManager& m_players;
    CCommunicationLayer& m_layer;
    const TablePort& m_services;
};

} // namespace tavlero
