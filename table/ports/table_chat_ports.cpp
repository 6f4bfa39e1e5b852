/*
 * Connects the chat panel to the table's player registry and connection layer by plain forwarding.
 * It holds only references, so the four objects passed in must outlive it.
 */
#include "table/ports/table_chat_ports.h"

#include "platform/table_context.h"
#include "players/player_manager.h"
#include "protocol/connection/communication_layer.h"
#include "protocol/message_types.h"
#include "model/flow_ports.h"

namespace tavlero {

CTableChatPorts::CTableChatPorts(TableContext& table, const CPlayerManager& players, CCommunicationLayer& layer,
                                 const TablePort& services)
    : m_table(table), m_players(players), m_layer(layer), m_services(services) {}

ChatViewPorts CTableChatPorts::ViewPorts(ChatControlFactory& controls) {
    // The object hands itself out as both ports; its private bases convert only inside the class,
    // so callers have to obtain them here.
    return ChatViewPorts{controls, *this, *this, m_table.GetPrompter(), m_services.SkinTitle()};
}

const PERSON* CTableChatPorts::LocalPerson() const {
    return m_players.GetMe();
}

const PERSON* CTableChatPorts::FindPerson(std::uint32_t id) const {
    return m_players.FindById(id);
}

bool CTableChatPorts::CanChat() const {
    return m_layer.CanChat();
}

void CTableChatPorts::SendChat(std::span<const std::uint8_t> body) {
    m_layer.SendRaw(MSG_CHAT, body);
}

} // namespace tavlero
