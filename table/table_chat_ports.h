#pragma once
// The chat panel's ports over the table's real objects: the player registry for the people, the outgoing
// path for chat lines, the table's opponent-dropped flag, its prompter and message-box title, and the
// chat control the table makes (whose links open through the given page opener).

#include "companions/base_chat_view.h"
#include "companions/chat_control_widget.h"
#include "companions/chat_ports.h"

namespace tavlero {

class CCommunicationLayer;
class CPlayerManager;
class ShellOpen;
class TableContext;
class TablePort;

class CTableChatPorts final : private ChatPeople, private ChatOutgoing, private ChatTable {
public:
    CTableChatPorts(TableContext& table, const CPlayerManager& players, CCommunicationLayer& layer,
                    const TablePort& services, ShellOpen& pages);
    CTableChatPorts(const CTableChatPorts&) = delete;
    CTableChatPorts& operator=(const CTableChatPorts&) = delete;

    // The message-box title is the skin's, read when the view is made.
    ChatViewPorts ViewPorts();

private:
    const PERSON* LocalPerson() const override;
    const PERSON* FindPerson(std::uint32_t id) const override;
    bool CanChat() const override;
    void SendChat(std::span<const std::uint8_t> body) override;
    void SetOpponentDropped(bool dropped) override;

    TableContext& m_table;
    const CPlayerManager& m_players;
    CCommunicationLayer& m_layer;
    const TablePort& m_services;
    CChatControlFactory m_controls;
};

} // namespace tavlero
