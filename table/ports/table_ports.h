#pragma once
// Everything the board, the buttons, the dialogs and the frame's connection reach of the table, over the
// table's real objects: the player registry, the outgoing path, the clock settings, saving and the
// settings, the dialogs, and the frame's host. The program's wiring makes one for the table and hands its
// parts out as the ports.
//
// While it exists, a finished game asks "本局游戏结束，您要保存棋局么？" with the table's confirmation
// dialog, and an adjournment asks its name in the name dialog's window.

#include "model/start_replay.h"
#include "model/table_model.h"
#include "table/ports/table_dialogs.h"
#include "table/ports/table_frame_host.h"
#include "table/ports/table_objects.h"
#include "table/ports/table_outgoing.h"
#include "table/ports/table_services.h"

namespace tavlero {

class CCommunicationLayer;
class CDraughtsDiagram;
class TableContext;

class CTablePortSet {
public:
    // The position and the seats are the table model's (or, for the lobby's early dialogs, a position
    // model no board uses).
    CTablePortSet(TableContext& table, const CDraughtsDiagram& diagram, const SeatsPort& seats,
                  const TableObjects& objects);
    ~CTablePortSet();
    CTablePortSet(const CTablePortSet&) = delete;
    CTablePortSet& operator=(const CTablePortSet&) = delete;

    const SeatsPort& Seats() const { return m_seats; }
    // The model's ports: the outgoing path, the rest of the table, the dialogs.
    TableModelPorts ModelPorts() { return TableModelPorts{m_outgoing, m_services, m_dialogs}; }
    OutgoingPort& Outgoing() { return m_outgoing; }
    CCommunicationLayer& OutgoingPath() { return m_outgoing.Layer(); }
    TablePort& Table() { return m_services; }
    CTableDialogs& Dialogs() { return m_dialogs; }
    CTableFrameHost& Host() { return m_host; }
    // The load button's reader of record files.
    RecordLoader Loader();


    // The frame's CloseTable, for the exit dialog.
    void SetCloseTable(std::function<void()> close) { m_dialogs.SetCloseTable(std::move(close)); }

private:
    const SeatsPort& m_seats;
    CTableOutgoing m_outgoing;
    CTableDialogs m_dialogs;
    CTableServices m_services;
    CTableFrameHost m_host;
};

} // namespace tavlero
