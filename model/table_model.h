#pragma once
// The table model: one object per table that holds the game as this table knows it. It owns the position
// model, the rules and the move application (through the game flow), the game flow itself, the two game
// clocks and the seat view over the player registry; it is the one place where a game message is acted
// on, and the one writer of the table-wide values a game changes (the table's state, the take-back count
// and limit, the opponent-dropped flag, the restore phase and the bottom side: platform/table_context.h
// lets nothing else change them), of the seats and sides and of the clocks' move numbers. The windows
// (board, action buttons, main view, study board) never act on a server message themselves: they
// observe the model and send it commands.
//
// How a message arrives: the frame's connection decodes every message it reads (or loops back offline)
// into its record (protocol/server_records.h) and posts it in a shared envelope to the owners of its kind
// (protocol/connection/record_owners.h). The model owns the game's records; it acts on each in this order:
// the clocks, the seats and the table's values, the game flow; then it emits serverMessage(), which the
// windows take in the order they connected to it (main view, board, action buttons, people list). The
// chat's records go to the chat view and the people's to the registry's feed (players/people_feed.h),
// neither through the model: the model observes the feed's signals, as the windows do, for what people
// mean to the game (the seats, the clock panels' users, the local user leaving ends the game). What the
// connection learns of its link it tells the model as LinkEvents.
//
// Observation (Qt signals, emitted synchronously from inside the model's handling):
// - positionChanged(): the position or the marks changed, the board repaints.
// - marksReset(), selectionCleared(), lastMoveChanged(), moveApplied(): the board's marks and its move
//   animation, in the order the flow does them.
// - stateChanged(TableState): the game phase changed through SetState().
// - settingsTaken(): a game's settings (606, or 662 after a reconnection): first-move seat, take-back
//   limit, clock times.
// - sidesDealt(): the seats' sides were dealt again (the settings, a swap, a resume, a restore).
// - moveNumbersChanged(): the clocks' move numbers changed (a move counted, a take-back, a new game).
// - seatsChanged(): the people in the seats changed (a person list, an arrival, the scores).
// - clocksChanged(bool onlyToMove): a clock second passed, or anything the clock panels show changed.
// - attentionWanted(): the game needs the user (bring the table window to the front).
// - serverMessage(const CMessageRev&): after the model acted on a game message.
//
// Commands: DraftMove() and SendMove() (the board's from, to and route), CountTakeBackRequest(),
// StartPosition(), PrepareReview(), OnGameMessage() (a message handed in directly, as the board's entry point
// does).

#include "model/game_clock.h"
#include "model/game_flow.h"
#include "model/table_seats.h"
#include "platform/messages.h"
#include "platform/table_state.h"
#include "platform/timers.h"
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
class PeopleFeed;
class TableContext;

// What the model reaches above it: the outgoing path, the rest of the table (saving, sound, title) and
// the dialogs.
struct TableModelPorts {
    OutgoingPort& outgoing;
    TablePort& table;
    DialogsPort& dialogs;
};

// What the board says of a move the local player makes: from, to and the kind of the piece; the model
// makes the move record of it (side, move number, clock), and the board then names the route.
struct BoardMove {
    std::int16_t from = 0;
    std::int16_t to = 0;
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
    // The seat view is the model's own, over the player registry the people feed enters the people into;
    // the model observes the feed from now on. The clocks keep their times in the clock settings.
    CTableModel(TableContext& table, PeopleFeed& people, CPlayerTimeControl& clockSettings);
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
    // The player registry under the seats, and the feed that tells of its people; null for a model over
    // fake seats.
    CPlayerManager* Registry() { return m_players; }
    PeopleFeed* People() { return m_people; }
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
    // The local player's move as the board takes it, before it asks which route: side, move number and
    // the seconds used on the move are taken now.
    MoveRecord DraftMove(const BoardMove& move) const;
    // The drafted move goes to the server by the route the player chose; input stays locked until it
    // comes back.
    void SendMove(const MoveRecord& draft, std::int16_t routeIndex);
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
    void ServerEnding() override;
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
    void settingsTaken();
    void sidesDealt();
    void moveNumbersChanged();
    void seatsChanged();
    void clocksChanged(bool onlyToMove);
    void attentionWanted();
    void serverMessage(const CMessageRev& message);

protected:
    bool event(QEvent* e) override;

private:
    // --- BoardPort: what the flow does to the board, passed on as signals ---
    void ResetMarks() override { emit marksReset(); }
    void ClearSelection() override { emit selectionCleared(); }
    void SetLastMove(std::optional<std::pair<int, int>> fromTo) override { emit lastMoveChanged(fromTo); }
    void AnimateMove(const AppliedMove& move) override { emit moveApplied(move); }
    void Repaint() override { emit positionChanged(); }
    void SidesDealt() override { emit sidesDealt(); }

    // --- GameClockHost ---
    void RepaintClocks() override { emit clocksChanged(false); }
    void RepaintClockToMove() override { emit clocksChanged(true); }
    void MoveNumbersChanged() override { emit moveNumbersChanged(); }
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
    // What the people the feed tells of mean to the game.
    void ObservePeople();

    TableContext& m_table;
    PeopleFeed* m_people = nullptr;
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
