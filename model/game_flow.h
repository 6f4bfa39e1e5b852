#pragma once
// The table's game state machine: start, moves, swap, take-back, draw, results, adjournment, resumption
// and the restore after a reconnection. The table model owns one and hands it every server message; the
// flow acts on the game messages and ignores the rest.

#include "protocol/message_types.h"
#include "rules/diagram.h"
#include "rules/draughts_rules.h"
#include "rules/move_applier.h"
#include "model/flow_ports.h"
#include "records/game_record.h"

#include <QString>
#include <cstdint>
#include <optional>
#include <span>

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

    // One server message; a body that does not decode is dropped and changes nothing. A 663 comes
    // decoded, through OnRestoreTable.
    void OnServerMessage(MessageType type, std::span<const std::uint8_t> body);
    // 663: the running game's settings after a reconnection.
    void OnRestoreTable(const RestoreState& state);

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
    void OnTableReset();
    void OnGameBegin(std::span<const std::uint8_t> body);
    void OnMove(std::span<const std::uint8_t> body);
    void OnSwapRequest(std::span<const std::uint8_t> body);
    void OnSwapReply(std::span<const std::uint8_t> body);
    void OnTakeBackRequest(std::span<const std::uint8_t> body);
    void OnTakeBackReply(std::span<const std::uint8_t> body);
    void OnDrawOffer(std::span<const std::uint8_t> body);
    void OnDrawReply(std::span<const std::uint8_t> body);
    void OnResult(std::span<const std::uint8_t> body);
    void OnScore(std::span<const std::uint8_t> body);
    void OnAdjournReply(std::span<const std::uint8_t> body);
    void OnResumeRequest(std::span<const std::uint8_t> body);
    void OnResumeReply(std::span<const std::uint8_t> body);
    void OnRestoreBegin();
    void OnRestoreIdle();
    void OnRestoreMoves(std::span<const std::uint8_t> body);
    void OnRestoreEnd();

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
