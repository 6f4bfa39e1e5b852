#pragma once
// The table's game state machine: start, moves, swap, take-back, draw, results, adjournment, resumption
// and the restore after a reconnection. The table model owns one and hands it every server message's record;
// the flow acts on the game messages and lets the rest pass.

#include "model/flow_ports.h"
#include "protocol/server_records.h"
#include "records/game_record.h"
#include "rules/diagram.h"
#include "rules/draughts_rules.h"
#include "rules/move_applier.h"

#include <QString>
#include <cstdint>
#include <optional>

namespace tavlero {

class TableContext;

// Winner seat, loser seat and reason of the last result; -1 seats for a result without a winner.
struct ResultMemory {
    std::int16_t winnerSeat = -1;
    std::int16_t loserSeat = -1;
    std::int16_t reason = 0;

    bool operator==(const ResultMemory&) const = default;
};

struct GameFlowPorts {
    BoardPort& board;
    SeatsPort& seats;
    OutgoingPort& outgoing;
    TablePort& table;
    DialogsPort& dialogs;
};

// Shown when a relayed move is not a legal move of the position on this board.
inline constexpr const char* kIllegalRelayedMoveText = "对方走棋不合法";

class CGameFlow {
public:
    // `pendingResume` is the table's slot for the last resume request (or the record loaded for a replay).
    CGameFlow(TableContext& context, CDraughtsDiagram& diagram, CDraughtsRules& rules,
              std::optional<GameRecord>& pendingResume, GameFlowPorts ports);

    // One server message, decoded where it was read.
    void OnServerMessage(const ServerRecord& record);

    // Counters and marks back to the start of a game, MoveLock cleared.
    void ResetBoard();
    // The starting position, side 0 to move.
    void StartPosition();
    // Undoes the last full move after an agreed take-back.
    void TakeBackMove();

    bool MoveLock() const { return m_moveLock; }
    // Set by the board when the local player has sent a move.
    void SetMoveLock(bool on) { m_moveLock = on; }
    const ResultMemory& LastResult() const { return m_result; }
    const MoveApplier& Applier() const { return m_applier; }

private:
    // One overload per message the flow acts on; the rest pass by.
    void On(const Incoming<MSG_TABLE_RESET>& incoming);
    void On(const Incoming<MSG_GAME_BEGIN>& incoming);
    void On(const Incoming<MSG_MOVE>& incoming);
    void On(const Incoming<MSG_SWAP_REQUEST>& incoming);
    void On(const Incoming<MSG_SWAP_REPLY>& incoming);
    void On(const Incoming<MSG_TAKEBACK_REQUEST>& incoming);
    void On(const Incoming<MSG_TAKEBACK_REPLY>& incoming);
    void On(const Incoming<MSG_DRAW_OFFER>& incoming);
    void On(const Incoming<MSG_DRAW_REPLY>& incoming);
    void On(const Incoming<MSG_GAME_RESULT>& incoming);
    void On(const Incoming<MSG_GAME_SCORE>& incoming);
    void On(const Incoming<MSG_ADJOURN_REPLY>& incoming);
    void On(const Incoming<MSG_RESUME_REQUEST>& incoming);
    void On(const Incoming<MSG_RESUME_REPLY>& incoming);
    void On(const Incoming<MSG_RESTORE_BEGIN>& incoming);
    void On(const Incoming<MSG_RESTORE_IDLE>& incoming);
    void On(const Incoming<MSG_RESTORE_TABLE>& incoming);
    void On(const Incoming<MSG_RESTORE_MOVES>& incoming);
    void On(const Incoming<MSG_RESTORE_END>& incoming);
    template <MessageType Type> void On(const Incoming<Type>&) {}

    void Resume();
    bool IsWatcher() const;
    SeatView Seats() const;
    void FailResume(const char* text);

    TableContext& m_context;
    CDraughtsDiagram& m_diagram;
    std::optional<GameRecord>& m_pendingResume;
    GameFlowPorts m_ports;
    MoveApplier m_applier;
    bool m_moveLock = false;
    ResultMemory m_result;
    // An agreed draw keeps its empty headline whatever result the server sends after it.
    bool m_drawAgreed = false;
};

} // namespace tavlero
