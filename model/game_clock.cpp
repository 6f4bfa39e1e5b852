/*
 * Keeps the charged time and move number of two players, runs the one-second tick and decides when
 * time has run out. Server records enter through HandleMessage, whose On overloads change the
 * panels or the tick. Seconds of the move in progress are held in m_clockSettings; a finished move
 * adds its own clock field, less the allowance, to usedTime. After OnRestoreTable the moves are
 * replayed through OnMove, and the last one brings back the elapsed time. OnGameSettings has to
 * come before OnGameBegin, which does not clear the charged times.
 */
#include "model/game_clock.h"

#include "platform/table_context.h"
#include "platform/timers.h"
#include "protocol/game_records.h"

#include <algorithm>
#include <limits>
#include <utility>
#include <vector>

namespace tavlero {

namespace {

// Charged times stay inside their 16 bits whatever the moves claim.
std::int16_t Saturate(int value) {
    return static_cast<std::int16_t>(std::clamp<int>(value, std::numeric_limits<std::int16_t>::min(),
                                                     std::numeric_limits<std::int16_t>::max()));
}

void AddTo(std::int16_t& field, int seconds) {
    // The sum is formed in int, so it cannot wrap before it is cut: 32760 + 20 gives 32780 and is
    // stored as 32767.
    field = Saturate(field + seconds);
}

} // namespace

GameClock::GameClock(TableContext& table, platform::TimerReceiver& window, GameClockHost& host,
                     CPlayerManager& players, CPlayerTimeControl& clockSettings)
    : m_table(table), m_window(window), m_host(host), m_players(players), m_clockSettings(clockSettings) {}

void GameClock::StartTick() {
    m_table.GetTimers().start(m_window, kClockTimerId, kClockTickMs);
}
void GameClock::StopTick() {
    m_table.GetTimers().stop(m_window, kClockTimerId);
}

bool GameClock::HandleMessage(const ServerRecord& record) {
    return Route(record, [this](const auto& incoming) { return On(incoming); });
}

bool GameClock::On(const Incoming<MSG_TABLE_RESET>&) {
    OnTableReset();
    return true;
}

bool GameClock::On(const Incoming<MSG_GAME_SETTINGS>& incoming) {
    OnGameSettings(incoming.record);
    return true;
}

bool GameClock::On(const Incoming<MSG_GAME_BEGIN>& incoming) {
    OnGameBegin(incoming.record);
    return true;
}

// A refusal changes nothing but still counts as handled. While the local user is unknown,
// exchanging the sides is all that happens; once he is known, the first seat of the reply settles
// both sides and overrides the exchange.
bool GameClock::On(const Incoming<MSG_SWAP_REPLY>& incoming) {
    if (incoming.record.agree == 0) {
        return true;
    }
    std::swap(m_top.side, m_bottom.side);
    if (m_players.GetMe() != nullptr) {
        SidesFromFirstMoveSeat(incoming.record.firstSeat);
    }
    m_host.RepaintClocks();
    return true;
}

bool GameClock::On(const Incoming<MSG_MOVE>& incoming) {
    OnMove(incoming.record.move);
    return true;
}

bool GameClock::On(const Incoming<MSG_TAKEBACK_REQUEST>& incoming) {
    // Offline the request is its own agreement: the move numbers go back at once.
    if (m_table.OfflineReview) {
        TakeBackMoveNumbers(incoming.record.third);
    }
    return true;
}

bool GameClock::On(const Incoming<MSG_TAKEBACK_REPLY>& incoming) {
    if (incoming.record.agree != 0) {
        TakeBackMoveNumbers(incoming.record.third);
    }
    return true;
}

// Only the move numbers go back. The charged times and the elapsed seconds of the move in progress
// stay as they are.
void GameClock::TakeBackMoveNumbers(std::int16_t by) {
    m_top.moveNumber = static_cast<std::int16_t>(m_top.moveNumber - by);
    m_bottom.moveNumber = static_cast<std::int16_t>(m_bottom.moveNumber - by);
    m_host.MoveNumbersChanged();
    m_host.RepaintClocks();
}

bool GameClock::On(const Incoming<MSG_RESTORE_IDLE>& incoming) {
    OnRestoreSettings(incoming.record);
    return true;
}

void GameClock::OnGameSettings(const GameSettings& settings) {
    SidesFromFirstMoveSeat(settings.firstMoveSeat);
    StopTick();
    CPlayerTimeControl& control = m_clockSettings;
    control.SetElapsed(0);
    m_movesReceived = 0;
    // While this is 0 it cannot equal the count in OnMove, which is at least 1 when compared, so
    // the resume branch is not taken.
    m_movesToReplay = 0;
    m_nRecoverUsedTime = 0;
    m_top.usedTime = m_bottom.usedTime = 0;
    m_top.moveNumber = m_bottom.moveNumber = 0;
    control.SetTimes(settings.TotalTime, settings.MoveTime, settings.MoveAllowance);
    m_host.MoveNumbersChanged();
    m_host.RepaintClocks();
}

void GameClock::SidesFromFirstMoveSeat(std::int16_t seat) {
    const bool localFirst = seat == m_players.GetMySeat();
    m_bottom.side = localFirst ? 0 : 1;
    m_top.side = localFirst ? 1 : 0;
}

void GameClock::PlacePanels() {
    const std::int16_t mySeat = m_players.GetMySeat();
    for (const auto& [seat, person] : m_players.Seated()) {
        ClockPanel& panel = seat == mySeat ? m_bottom : m_top;
        panel.seat = seat;
        panel.userId = person.id;
    }
}

void GameClock::UsersFromSeats() {
    for (ClockPanel* panel : {&m_bottom, &m_top}) {
        if (const TablePerson* person = m_players.GetSeated(static_cast<std::int16_t>(panel->seat))) {
            panel->userId = person->id;
        }
    }
    m_host.RepaintClocks();
}

void GameClock::OnRestoreSettings(const RestoreSettings& settings) {
    SidesFromFirstMoveSeat(settings.firstMoveSeat);
    m_movesReceived = 0;
    m_clockSettings.SetTimes(settings.TotalTime, settings.MoveTime, settings.MoveAllowance);
    m_host.RepaintClocks();
}

void GameClock::OnGameBegin(const GameBegin& begin) {
    // Offline the one user plays seat 0 at the bottom when it moves first.
    if (m_table.OfflineReview && begin.firstSeat == 0) {
        m_bottom.seat = 0;
        m_bottom.side = 0;
        m_top.seat = 1;
        m_top.side = 1;
    }
    m_movesReceived = 0;
    m_clockSettings.SetElapsed(0);
    StartTick();
    m_host.RepaintClocks();
    m_host.BringToForeground();
}

// Takes the larger of the two counts, reading a negative server value as 0: 40 shown and 35
// measured give 40, nothing shown and 35 measured give 35.
std::int16_t GameClock::RestoredElapsed() const {
    const int measured = std::max<int>(m_nRecoverUsedTime, 0);
    return Saturate(m_shownElapsed ? std::max<int>(*m_shownElapsed, measured) : measured);
}

void GameClock::ResumeMoveInProgress() {
    m_clockSettings.SetElapsed(RestoredElapsed());
    m_shownElapsed.reset();
}

void GameClock::OnMove(const MoveRecord& move) {
    CPlayerTimeControl& control = m_clockSettings;
    const CPlayerManager& players = m_players;
    const bool mine = move.side == players.GetMySide();

    ++m_movesReceived;
    if (m_movesReceived == m_movesToReplay) {
        // The last move of a restore: the move in progress resumes with the time it had used.
        ResumeMoveInProgress();
    } else {
        control.SetElapsed(0);
    }

    ClockPanel& mover = mine ? m_bottom : m_top;
    mover.moveNumber = move.moveNumber;
    // The charge comes from the move's own clock field, not from the seconds counted here. With an
    // allowance of 5, a move of 12 seconds costs 7, while one of 3 seconds gives 2 back.
    AddTo(mover.usedTime, move.clock - control.MoveAllowance);
    m_host.MoveNumbersChanged();
    if (!mine) {
        m_host.BringToForeground();
    }
    m_host.RepaintClocks();
    StartTick();
}

void GameClock::OnRestoreTable(const RestoreState& state, RestoredGame game) {
    SidesFromFirstMoveSeat(state.firstMoveSeat);
    if (game == RestoredGame::kShown) {
        // Read now, because the replayed moves and ResumeMoveInProgress overwrite the elapsed
        // time.
        m_shownElapsed = m_clockSettings.GetElapsed();
    } else {
        m_shownElapsed.reset();
    }
    // The moves that follow are replayed through OnMove, which charges each one: the times charged
    // before a reconnection would otherwise count twice.
    m_top.usedTime = 0;
    m_top.moveNumber = 0;
    m_bottom.usedTime = 0;
    m_bottom.moveNumber = 0;
    m_movesReceived = 0;
    m_movesToReplay = state.moveCount;
    m_nRecoverUsedTime = state.m_nRecoverUsedTime;
    m_clockSettings.SetTimes(state.TotalTime, state.MoveTime, state.MoveAllowance);
    // With no moves to replay, OnMove has no last move to resume the clock on, so it happens here.
    if (state.moveCount <= 0) {
        ResumeMoveInProgress();
        StartTick();
    }
    m_host.MoveNumbersChanged();
    m_host.RepaintClocks();
}

// Without a shown count RestoredElapsed uses the server's time alone. This has to come before the
// last replayed move, which consumes the count.
void GameClock::OnRestoredMovesDiffer() {
    m_shownElapsed.reset();
}

void GameClock::OnTableReset() {
    StopTick();
    m_movesReceived = 0;
}

// The top panel gets the other of the seats 0 and 1, so seat 1 at the bottom puts 0 at the top. If
// the local seat is not in the list the panels keep their seats, yet the tick still stops.
void GameClock::OnPersonList(std::span<const PersonWireRecord> persons) {
    const CPlayerManager& players = m_players;
    if (players.GetMe() == nullptr) {
        return;
    }
    const std::int16_t mySeat = players.GetMySeat();
    for (const PersonWireRecord& person : persons) {
        if (person.seatno == mySeat) {
            m_bottom.seat = person.seatno;
            m_top.seat = (person.seatno + 1) % 2;
            break;
        }
    }
    m_host.RepaintClocks();
    StopTick();
    m_movesReceived = 0;
}

// The tick ends itself once the table is no longer playing. Time is checked before the second is
// added, so a check sees the seconds up to the previous tick.
void GameClock::Tick() {
    if (m_table.TableState != TableState::kPlaying) {
        StopTick();
        return;
    }
    CheckTimeOut();
    m_host.RepaintClockToMove();
    m_clockSettings.AddSecond();
}

void GameClock::SendTimeOut(std::int16_t winnerSeat) {
    const std::int16_t mySeat = m_players.GetMySeat();
    m_host.SendResult(ResultRecord{mySeat, 1, winnerSeat, kTimeOutReason});
}

bool GameClock::CheckTimeOut() {
    const CPlayerTimeControl& control = m_clockSettings;
    const CPlayerManager& players = m_players;
    const int elapsed = control.GetElapsed();
    const auto outOfTime = [&](const ClockPanel& panel) {
        // Strictly greater, so the last second may be used up. With 600 in total, 590 charged and
        // a move time of 30, 10 elapsed seconds are still in time and 11 are not.
        return elapsed > control.MoveTime || elapsed > control.TotalTime - panel.usedTime;
    };
    // A review is not played against the clock: when its time runs out the clock stops, and nobody
    // loses the game for it.
    if (m_table.OfflineReview) {
        if (!outOfTime(IsToMove(m_bottom) ? m_bottom : m_top)) {
            return false;
        }
        StopTick();
        return true;
    }
    const std::int16_t mySeat = players.GetMySeat();
    // At a live table only the local player's own loss is declared; when the other seat runs out
    // nothing is sent.
    if (players.GetSeatToMove() == mySeat) {
        if (!outOfTime(m_bottom)) {
            return false;
        }
        StopTick();
        SendTimeOut(static_cast<std::int16_t>(m_top.seat));
        return true;
    }
    return false;
}

bool GameClock::IsToMove(const ClockPanel& panel) const {
    // An unplaced panel has seat -1 and is never to move, whatever the registry returns.
    return panel.seat >= 0 && panel.seat == m_players.GetSeatToMove();
}

int GameClock::RemainingTotal(const ClockPanel& panel) const {
    const CPlayerTimeControl& control = m_clockSettings;
    int left = control.TotalTime - panel.usedTime;
    if (IsToMove(panel)) {
        left -= control.GetElapsed();
    }
    return std::max(left, 0);
}

// The move time or the rest of the total, whichever is shorter, limits the move: a move time of
// 60, 40 seconds left in total and 15 elapsed show 25. A waiting player is shown the full move
// time.
int GameClock::RemainingMoveTime(const ClockPanel& panel) const {
    const CPlayerTimeControl& control = m_clockSettings;
    if (!IsToMove(panel)) {
        return std::max<int>(control.MoveTime, 0);
    }
    const int left =
        std::min<int>(control.MoveTime, control.TotalTime - panel.usedTime) - control.GetElapsed();
    return std::max(left, 0);
}

QString GameClock::FormatClock(int seconds) {
    seconds = std::max(seconds, 0);
    return QString::asprintf("%02d:%02d", seconds / 60, seconds % 60);
}

QString GameClock::FormatSetting(int seconds) {
    seconds = std::max(seconds, 0);
    return QString::asprintf("%02d分%02d秒", seconds / 60, seconds % 60);
}

} // namespace tavlero
