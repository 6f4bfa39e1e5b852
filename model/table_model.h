#pragma once
// The table model: one object per table that holds the game as this table knows it. It owns the position
// model, the rules and the move application (through the game flow), the game flow itself, the two game
// clocks and the seat view over the player registry; it is the one place where a server message is acted
// on, and the one writer of the table-wide values a game changes (the table's state, the take-back count
// and limit, the opponent-dropped flag, the restore phase and the bottom side: platform/table_context.h
// lets nothing else change them), of the seats and sides and of the clocks' move numbers. The windows
// (board, action buttons, main view, chat, people list, study board) never act on a server message
// themselves: they observe the model and send it commands.
//
// How a message arrives: the frame's connection decodes every message it reads (or loops back offline)
// into its record (protocol/server_records.h) and posts it in a shared envelope to the model, the first
// receiver it was given. The model acts on it in this order: the clocks, the seats and the table's
// values, the people, the game flow; then it emits serverMessage(), which the windows take in the order
// they connected to it (main view, board, action buttons, chat, people list). What the connection
// learns of its link it tells the model as LinkEvents.
//
// Observation (Qt signals, emitted synchronously from inside the model's handling):
// - positionChanged(): the position or the marks changed, the board repaints.
// - marksReset(), selectionCleared(), lastMoveChanged(), moveApplied(): the board's marks and its move
//   animation, in the order the flow does them.
// - stateChanged(TableState): the game phase changed through SetState().
// - seatsChanged(): seats, sides or the person list changed.
// - peopleChanged(PeopleChange): people arrived (3106, 3107), left (3027) or took their scores (656); the
//   registry has them (a person who left stays in it until every window has seen the message). When
//   the local user left, the game is over (TableState 3).
// - clocksChanged(bool onlyToMove): a clock second passed, or the settings or the move numbers changed.
// - attentionWanted(): the game needs the user (bring the table window to the front).
// - chatReceived(const ChatBody&): a chat line (3021, or 3009 before the handshake), before anything
//   else acts on its message; the game flow never sees it.
// - serverMessage(const CMessageRev&): after the model acted on a server message; then peopleChanged.
//
// Commands: SendMove() (the board's from, to and route), CountTakeBackRequest(), StartPosition(),
// PrepareReview(), OnGameMessage() (a message handed in directly, as the board's entry point does).

#include "model/game_clock.h"
#include "model/game_flow.h"
#include "model/table_seats.h"
#include "platform/messages.h"
#include "platform/table_state.h"
#include "platform/timers.h"
#include "players/people_feed.h"
#include "protocol/connection/link_events.h"
#include "rules/diagram.h"
#include "rules/draughts_rules.h"

#include <QObject>
#include <memory>
#include <optional>
#include <span>
#include <utility>
#include <vector>

namespace tavlero {

class CMessageRev;
class CPlayerManager;
class TableContext;

// What the model reaches above it: the outgoing path, the rest of the table (saving, sound, title) and
// the dialogs.
struct TableModelPorts {
    OutgoingPort& outgoing;
    TablePort& table;
    DialogsPort& dialogs;
};

// What the board says of a move the local player made: from, to and which route; the model makes the
// move record of it (side, move number, clock).
struct BoardMove {
    std::int16_t from = 0;
    std::int16_t to = 0;
    std::int16_t routeIndex = 0;
    std::int16_t pieceKind = 0;
};

class CTableModel final : public QObject,
                          public platform::MessageReceiver,
                          public platform::TimerReceiver,
                          public LinkEvents,
                          private BoardPort,
                          private GameClockHost {
    Q_OBJECT

public:
    // The position model is made for the board size of the lobby's subtype, which must be set before.
    // The seat view is the model's own, over the player registry; the clocks keep their times in the
    // clock settings.
    CTableModel(TableContext& table, CPlayerManager& players, CPlayerTimeControl& clockSettings);
    // The same with seats that are not the registry's (a test's fakes); such a model keeps no people, its
    // clocks read the registry given.
    CTableModel(TableContext& table, SeatsPort& seats, CPlayerManager& clockPlayers,
                CPlayerTimeControl& clockSettings);
    ~CTableModel() override;

    // The ports exist after the model (the dialogs read its position and its seats); the model takes no
    // server message before it has them.
    void Connect(TableModelPorts ports);
    bool Connected() const { return m_flow != nullptr; }

    // --- What the model holds ------------------------------------------------------------------------
    // The table's one position model for the game in progress, made with the model and never replaced;
    // the board, the main view, the record saver (and the study board's refresh) work on it.
    CDraughtsDiagram& Diagram() { return m_diagram; }
    const CDraughtsDiagram& Diagram() const { return m_diagram; }
    CDraughtsDiagram& GetDiagram() { return m_diagram; }
    CDraughtsRules& Rules() { return m_rules; }
    // The seats and sides, read-only: the model alone changes them.
    const SeatsPort& Seats() const { return m_seats; }
    // The player registry the model enters the server's people into; null for a model over fake seats.
    CPlayerManager* Registry() { return m_players; }
    // The clock settings and the time used on the move in progress.
    const CPlayerTimeControl& ClockSettings() const { return m_clockSettings; }
    const GameClock& Clock() const { return m_clock; }
    CGameFlow& Flow();
    TableContext& Table() { return m_table; }
    // The data of the last resume request received, or of the record loaded for a replay.
    std::optional<GameRecord>& PendingResume() { return m_pendingResume; }

    TableState State() const;
    bool IsWatcher() const;
    bool MoveLock() const { return m_flow != nullptr && m_flow->MoveLock(); }

    // --- Commands ------------------------------------------------------------------------------------
    // The local player's move goes to the server; input stays locked until it comes back.
    void SendMove(const BoardMove& move);
    // The local player asks to take a move back: his count of requests goes up by one, and the request
    // carries the new count.
    std::int16_t CountTakeBackRequest();
    // The player panels' seats and people from the registry, the local user at the bottom (the main
    // view's creation).
    void PlacePanels() { m_clock.PlacePanels(); }
    // The offline review's table: the user may take back up to `takeBackLimit` moves.
    void PrepareReview(std::int16_t takeBackLimit);
    // Whether this connection's sequence handshake has arrived: until then the table sends nothing but
    // what a fresh connection may.
    bool HandshakeSeen() const { return m_handshakeSeen; }

    // --- LinkEvents: what the connection says of its link ---
    void LinkUp() override;
    void LinkDown() override;
    void EndedByServer() override;
    void GaveUp() override;
    // The starting position, side 0 to move.
    void StartPosition();
    // A server message handed in directly: acted on as a posted one is.
    void OnGameMessage(const CMessageRev& message);

    // --- Window plumbing -----------------------------------------------------------------------------
    void onMessage(const platform::Message& message) override;
    void onTimer(int id) override;

signals:
    void positionChanged();
    void marksReset();
    void selectionCleared();
    void lastMoveChanged(std::optional<std::pair<int, int>> fromTo);
    void moveApplied(const AppliedMove& move);
    void stateChanged(TableState state);
    void seatsChanged();
    void peopleChanged(const PeopleChange& change);
    void clocksChanged(bool onlyToMove);
    void attentionWanted();
    void serverMessage(const CMessageRev& message);
    void chatReceived(const ChatBody& line);

protected:
    bool event(QEvent* e) override;

private:
    // --- BoardPort: what the flow does to the board, passed on as signals ---
    void ResetMarks() override { emit marksReset(); }
    void ClearSelection() override { emit selectionCleared(); }
    void SetLastMove(std::optional<std::pair<int, int>> fromTo) override { emit lastMoveChanged(fromTo); }
    void AnimateMove(const AppliedMove& move) override { emit moveApplied(move); }
    void Repaint() override { emit positionChanged(); }

    // --- GameClockHost ---
    void RepaintClocks() override { emit clocksChanged(false); }
    void RepaintClockToMove() override { emit clocksChanged(true); }
    void BringToForeground() override { emit attentionWanted(); }
    void SendResult(const ResultRecord& result) override;

    // Whether a restore (663) brings back the game on the board, on the same move, and whether the
    // restored moves (10001) are the ones the board showed: the clock then goes on with its own count of
    // the move in progress.
    GameClock::RestoredGame RestoredGameOf(const RestoreState& state);
    bool ShowedMoves(const std::vector<MoveRecord>& moves);
    // The one way the model changes the table's state; stateChanged follows a change.
    void SetState(TableState state);
    void PrepareTable();
    void TakeSettings(std::int16_t firstMoveSeat, std::int16_t takeBackLimit, std::int16_t totalTime,
                      std::int16_t moveTime, std::int16_t moveAllowance);
    void TakeSeats(const CMessageRev& message);
    // The table-wide values the connection's messages change: the handshake, the ready state, the
    // opponent's line.
    void TakeTableValues(const CMessageRev& message);
    bool Seated(std::uint32_t id) const;
    bool SeatedOther(std::uint32_t id) const;
    PeopleChange TakePeople(const ServerRecord& record);

    TableContext& m_table;
    CPlayerManager* m_players = nullptr;
    std::unique_ptr<CTableSeats> m_ownSeats;
    SeatsPort& m_seats;
    CDraughtsDiagram m_diagram;
    CDraughtsRules m_rules;
    CPlayerTimeControl& m_clockSettings;
    GameClock m_clock;
    std::optional<TableModelPorts> m_ports;
    std::optional<GameRecord> m_pendingResume;
    std::vector<MoveRecord> m_movesBeforeRestore; // from a 663 to its moves
    std::unique_ptr<CGameFlow> m_flow;
    bool m_handshakeSeen = false;
};

} // namespace tavlero
