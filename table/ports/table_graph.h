#pragma once
// The table's object graph below the windows, built in one place from the table's objects: the people
// feed over the player registry (the owner of the server's people messages), the table model over it, and the ports over the model's position and seats (outgoing path, services, dialogs, the
// frame's host), which the model is then connected to, and the chat's ports. The program's table window
// makes one; the tests make the same one.

#include "model/table_model.h"
#include "players/people_feed.h"
#include "table/ports/table_chat_ports.h"
#include "table/ports/table_objects.h"
#include "table/ports/table_ports.h"

namespace tavlero {

class TableContext;

class CTableGraph {
public:
    // The lobby's subtype must be set: the model's position is made for its board size.
    CTableGraph(TableContext& table, const TableObjects& objects);
    CTableGraph(const CTableGraph&) = delete;
    CTableGraph& operator=(const CTableGraph&) = delete;

    CTableModel& Model() { return m_model; }
    PeopleFeed& People() { return m_people; }
    CTablePortSet& Ports() { return m_ports; }
    const TableObjects& Objects() const { return m_objects; }
    CTableChatPorts& Chat() { return m_chat; }

private:
    TableObjects m_objects;
    PeopleFeed m_people;
    CTableModel m_model;
    CTablePortSet m_ports;
    CTableChatPorts m_chat;
};

} // namespace tavlero
