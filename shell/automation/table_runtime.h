#pragma once
// The connection side of an open table: its socket control, the player registry as the connection sees
// it, and the frame's connection logic. The frame window owns one; ShowWindow creates it.

#include "protocol/connection/frame_connection.h"
#include "shell/automation/player_manager_people.h"

#include <memory>

namespace tavlero {

class CCommunicationLayer;
class CPlayerManager;
class CSocketControl;
class FrameHost;
class ProtocolState;
class TableContext;

class TableRuntime {
public:
    // The control is the program's (the TCP control, its module loaded on first use) or a test's fake;
    // the protocol state, the registry and the outgoing path are the table's.
    TableRuntime(TableContext& table, ProtocolState& state, CPlayerManager& players,
                 CCommunicationLayer& outgoing, std::unique_ptr<CSocketControl> control, FrameHost& host);

    CFrameConnection& Connection() { return m_connection; }
    CSocketControl& Control() { return *m_control; }

private:
    std::unique_ptr<CSocketControl> m_control;
    PlayerManagerPeople m_people;
    CFrameConnection m_connection;
};

} // namespace tavlero
