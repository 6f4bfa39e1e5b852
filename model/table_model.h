#pragma once
// The table model: one object per table that holds the game as this table knows it. It owns the position
// model, the rules and the move application (through the game flow), the game flow itself, the two game
// clocks and the seat view over the player registry, and it is the one place where a server message is
// acted on. The windows (board, action buttons, main view, and the chat, the people list and the study
// board when they come) never act on a server message themselves: they observe the model and send it
// commands.
//
// How a message arrives: the frame's connection posts every message it reads (or loops back offline) as
// a shared envelope to the model, the first receiver it was given. The model acts on it in this order:
// the clocks, the seats, the game flow; then it emits serverMessage(), which the windows take in the
// order they connected to it (main view, board, action buttons, chat, people list). Every message
// arrives decoded, as its record (protocol/server_records.h).
//
// Observation (Qt signals, emitted synchronously from inside the model's handling):
// - positionChanged(): the position or the marks changed, the board repaints.
// - marksReset(), selectionCleared(), lastMoveChanged(), moveApplied(): the board's marks and its move
//   animation, in the order the flow does them.
// - stateChanged(TableState): the game phase changed through the model (SetState()).
// - seatsChanged(): seats, sides or the person list changed.
// - peopleChanged(PeopleChange): people arrived (3106, 3107), left (3027) or took their scores (656); the
//   registry has them (a person who left stays in it until every window has seen the message). When
//   the local user left, the game is over (TableState 3).
// - clocksChanged(bool onlyToMove): a clock second passed, or the settings changed.
// - attentionWanted(): the game needs the user (bring the table window to the front).
// - chatReceived(const ChatBody&): a chat line (3021, or 3009 before the handshake), before anything
//   else acts on its message; the game flow never sees it.
// - serverMessage(const CMessageRev&): after the model acted on a server message; then peopleChanged.
//
// Commands: SendMove(), StartPosition(), OnGameMessage() (a message handed in directly, as the board's
// entry point does).

#include "model/game_flow.h"
#include "model/table_seats.h"
#include "platform/messages.h"
#include "platform/table_state.h"
#include "platform/timers.h"
#include "players/game_clock.h"
#include "players/people_feed.h"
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

class CTableModel final : public QObject,
                          public platform::MessageReceiver,
                          public platform::TimerReceiver,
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
    SeatsPort& Seats() { return m_seats; }
    // The player registry the model enters the server's people into; null for a model over fake seats.
    CPlayerManager* Registry() { return m_players; }
    GameClock& Clock() { return m_clock; }
    // The clock settings and the time used on the move in progress.
    const CPlayerTimeControl& ClockSettings() const { return m_clockSettings; }
    const GameClock& Clock() const { return m_clock; }
    CGameFlow& Flow();
    TableContext& Table() { return m_table; }
    // The data of the last resume request received, or of the record loaded for a replay.
    std::optional<GameRecord>& PendingResume() { return m_pendingResume; }

    TableState State() const;
    void SetState(TableState state);
    bool IsWatcher() const;
    bool MoveLock() const { return m_flow != nullptr && m_flow->MoveLock(); }

    // --- Commands ------------------------------------------------------------------------------------
    // The local player's move goes to the server; input stays locked until it comes back.
    void SendMove(const MoveRecord& move);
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
    void TakeSeats(const CMessageRev& message);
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
};

} // namespace tavlero
