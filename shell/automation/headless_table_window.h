#pragma once
// A table "window" that is only the frame's runtime: opening it creates the socket control and the
// connection logic, and chat lines wait in a queue. It serves until the main view brings the real
// window, and in tests.

#include "shell/automation/table_runtime.h"
#include "shell/automation/table_window_port.h"

#include <deque>
#include <functional>
#include <memory>

namespace tavlero {

class HeadlessTableWindow final : public TableWindowPort {
public:
    using ControlFactory = std::function<std::unique_ptr<CSocketControl>()>;

    HeadlessTableWindow(TableContext& table, ProtocolState& state, CPlayerManager& players,
                        CCommunicationLayer& outgoing, FrameHost& host, ControlFactory makeControl);

    bool TableExists() const override { return m_runtime != nullptr; }
    CFrameConnection& OpenTable() override;
    CFrameConnection* Connection() override { return m_runtime ? &m_runtime->Connection() : nullptr; }
    void ShowAndUpdate() override { ++m_shown; }
    void QueueChat(LobbyChatLine line) override { m_chat.push_back(std::move(line)); }

    TableRuntime* Runtime() { return m_runtime.get(); }
    // The chat lines not yet taken, oldest first.
    std::deque<LobbyChatLine>& ChatQueue() { return m_chat; }
    int ShownCount() const { return m_shown; }

private:
    TableContext& m_table;
    ProtocolState& m_state;
    CPlayerManager& m_players;
    CCommunicationLayer& m_outgoing;
    FrameHost& m_host;
    ControlFactory m_makeControl;
    std::unique_ptr<TableRuntime> m_runtime;
    std::deque<LobbyChatLine> m_chat;
    int m_shown = 0;
};

} // namespace tavlero
