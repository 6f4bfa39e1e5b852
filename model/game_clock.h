#pragma once
// The two game clocks, as the table model runs them with the game: each panel's charged time and move
// number, the restore bookkeeping, the one-second tick on the model's timer 1, the time-out rule and the
// values the clocks show. The model is the clocks' host (GameClockHost): it passes painting, raising the
// window and sending a loss on time on as its signals and through its outgoing port; the main view only
// reads and paints them.

#include "players/player_manager.h"
#include "players/player_time_control.h"
#include "protocol/game_messages.h"
#include "protocol/server_records.h"
#include "rules/move_record.h"

#include <QString>
#include <cstdint>
#include <optional>
#include <span>

namespace tavlero {

class TableContext;
struct GameSettings;
struct RestoreSettings;
struct RestoreState;

namespace platform {
class TimerReceiver;
}

inline constexpr int kClockTimerId = 1;
inline constexpr int kClockTickMs = 1000;
// The reason code of a loss on time.
inline constexpr std::int16_t kTimeOutReason = 7;

// One player panel: the top panel shows the opponent, the bottom panel the local user; its seat, the
// person in it, the side he plays (-1 before the sides are dealt), his charged time and move number.
struct ClockPanel {
    std::int32_t seat = -1;
    std::int16_t usedTime = 0;
    std::int16_t moveNumber = 0;
    std::uint32_t userId = 0;
    std::int16_t side = -1;
};

class GameClockHost {
public:
    // Both clock areas and the settings.
    virtual void RepaintClocks() = 0;
    // The clock area of the player to move.
    virtual void RepaintClockToMove() = 0;
    // The panels' move numbers changed (before the repaint that shows them).
    virtual void MoveNumbersChanged() = 0;
    // Bring the table window to the front when it is not there (restored to maximised when minimised).
    virtual void BringToForeground() = 0;
    // Sends the 651 of a loss on time through the outgoing path.
    virtual void SendResult(const ResultRecord& result) = 0;

protected:
    ~GameClockHost() = default;
};

class GameClock {
public:
    // `window` owns timer 1 (its onTimer(1) calls Tick()). The clocks read the seats from the registry
    // and keep the times in the clock settings.
    GameClock(TableContext& table, platform::TimerReceiver& window, GameClockHost& host,
              CPlayerManager& players, CPlayerTimeControl& clockSettings);

    // Handles the messages the clock reacts to: 601, 606, 627, 631, 636, 637, 662. Returns whether the
    // message is one of these. A 663 comes through OnRestoreTable, with what the table knows of it.
    //
    // A restore resumes the move in progress with the time already spent on it and charges nothing
    // more: the move, when it is made, carries that time in its clock field. The time spent is what the
    // table counted itself when the restore brings back the very game it was showing (the table's clock
    // went on while the line was down), and never less than what the server measured; otherwise it is
    // the server's. It is not cut short: the server ends the game on time from the start of the move
    // whatever the table shows.
    bool HandleMessage(const ServerRecord& record);

    void OnGameSettings(const GameSettings& settings);       // 606
    void OnRestoreSettings(const RestoreSettings& settings); // 662
    void OnGameBegin(const GameBegin& begin);                // 627
    void OnMove(const MoveRecord& move);                     // 631
    // Whether a restore brings back the game the table was showing, on the same move.
    enum class RestoredGame { kOther, kShown };
    void OnRestoreTable(const RestoreState& state, RestoredGame game); // 663
    // The restored moves are not the ones the table showed: the server's time for the move stands.
    void OnRestoredMovesDiffer();
    void OnTableReset(); // 601
    // 3106 as the registry took it (the model hears of it from the people feed); acts only when the local
    // user is known.
    void OnPersonList(std::span<const PersonWireRecord> persons);

    // The panels' seats and people from the registry: the local user's seat at the bottom.
    void PlacePanels();
    // The panels' people after the registry took a person list (3106).
    void UsersFromSeats();

    // The table is ending: the clocks stand from now on, also while the table still shows its notices.
    void Stop() { StopTick(); }
    // Timer 1.
    void Tick();
    // Declares a loss on time when one is due; true when it did.
    bool CheckTimeOut();

    // What the clocks show, in seconds, never below 0.
    int RemainingTotal(const ClockPanel& panel) const;
    int RemainingMoveTime(const ClockPanel& panel) const;
    bool IsToMove(const ClockPanel& panel) const;
    // "%02d:%02d", minutes and seconds.
    static QString FormatClock(int seconds);
    // The total and move times of the settings as shown, "%02d分%02d秒" (the allowance is a plain number).
    static QString FormatSetting(int seconds);

    const ClockPanel& Top() const { return m_top; }
    const ClockPanel& Bottom() const { return m_bottom; }
    std::int32_t MovesReceived() const { return m_movesReceived; }
    std::int16_t MovesToReplay() const { return m_movesToReplay; }
    std::int16_t RecoverUsedTime() const { return m_nRecoverUsedTime; }

private:
    bool On(const Incoming<MSG_TABLE_RESET>& incoming);
    bool On(const Incoming<MSG_GAME_SETTINGS>& incoming);
    bool On(const Incoming<MSG_GAME_BEGIN>& incoming);
    bool On(const Incoming<MSG_MOVE>& incoming);
    bool On(const Incoming<MSG_SWAP_REPLY>& incoming);
    bool On(const Incoming<MSG_TAKEBACK_REQUEST>& incoming);
    bool On(const Incoming<MSG_TAKEBACK_REPLY>& incoming);
    bool On(const Incoming<MSG_RESTORE_IDLE>& incoming);
    // An agreed take-back (offline: the request) moves both panels' move numbers back.
    void TakeBackMoveNumbers(std::int16_t by);
    template <MessageType Type> bool On(const Incoming<Type>&) { return false; }

    // The sides follow the seat that moves first: the local user's side 0 when it is his.
    void SidesFromFirstMoveSeat(std::int16_t seat);
    void StartTick();
    void StopTick();
    // Elapsed when a restored move in progress resumes: the time already spent on it.
    std::int16_t RestoredElapsed() const;
    // Resumes the restored move in progress.
    void ResumeMoveInProgress();
    void SendTimeOut(std::int16_t winnerSeat);

    TableContext& m_table;
    platform::TimerReceiver& m_window;
    GameClockHost& m_host;
    CPlayerManager& m_players;
    CPlayerTimeControl& m_clockSettings;
    ClockPanel m_top;
    ClockPanel m_bottom;
    std::int32_t m_movesReceived = 0;
    std::int16_t m_movesToReplay = 0;
    std::int16_t m_nRecoverUsedTime = 0;
    // The table's own count of the move in progress when a restore began, if the restore brings back
    // the game it was showing.
    std::optional<std::int16_t> m_shownElapsed;
};

} // namespace tavlero
