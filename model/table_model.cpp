/*
 * Drives one table's game from server messages, timer ticks, link events and window commands, and
 * reports changes through Qt signals. OnGameMessage() is the centre: the clocks, the settings and
 * table values, and the flow take a message in turn before the windows hear of it. The flow exists
 * only after Connect(); before that SendMove() and StartPosition() are refused with a log note and
 * Flow() throws. A restore spans two messages, with the board's moves kept between them in
 * m_movesBeforeRestore.
 */
#include "model/table_model.h"

#include "model/table_log.h"
#include "platform/table_context.h"
#include "players/people_feed.h"
#include "protocol/connection/message_rev.h"
#include "protocol/game_records.h"
#include "protocol/move_wire_record.h"

#include <algorithm>
#include <stdexcept>

namespace tavlero {

// Members are built in the order the class declares them, and this list depends on it: m_seats
// refers to *m_ownSeats, and the rules take their dimension from the finished diagram.
CTableModel::CTableModel(TableContext& table, PeopleFeed& people, CPlayerTimeControl& clockSettings)
    : m_table(table), m_people(&people), m_players(&people.Players()),
      m_ownSeats(std::make_unique<CTableSeats>(people.Players())), m_seats(*m_ownSeats),
      m_diagram(GetDimension(table.Lobby.subtype)), m_rules(m_diagram.GetDimensionInForce()),
      m_clockSettings(clockSettings), m_clock(table, *this, *this, people.Players(), clockSettings) {
    PrepareTable();
    ObservePeople();
}

// m_people and m_players stay null here, so no feed is observed and Seated() answers false for
// every id. The seats belong to the caller and must outlive the model.
CTableModel::CTableModel(TableContext& table, SeatsPort& seats, CPlayerManager& clockPlayers,
                         CPlayerTimeControl& clockSettings)
    : m_table(table), m_seats(seats), m_diagram(GetDimension(table.Lobby.subtype)),
      m_rules(m_diagram.GetDimensionInForce()), m_clockSettings(clockSettings),
      m_clock(table, *this, *this, clockPlayers, clockSettings) {
    PrepareTable();
}

void CTableModel::PrepareTable() {
    // A new table starts waiting, seen from side 0.
    m_table.SetTableState(TableState::kWaiting);
    m_table.SetBottomSide(0);
}

void CTableModel::PrepareReview(std::int16_t takeBackLimit) {
    m_table.SetTakeBackLimit(takeBackLimit);
}

CTableModel::~CTableModel() {
    // The timer would otherwise keep calling a destroyed receiver. A table without a timer service
    // has nothing to stop.
    if (m_table.Services().timers != nullptr) {
        m_table.GetTimers().stop(*this, kClockTimerId);
    }
}

void CTableModel::Connect(TableModelPorts ports) {
    // TableModelPorts holds references and so cannot be assigned; emplace builds it in place. The
    // objects behind the ports must outlive the model.
    m_ports.emplace(ports);
    // The flow is given the model's own diagram, rules and resume slot. m_flow is declared after
    // them, so it is destroyed first.
    m_flow = std::make_unique<CGameFlow>(
        m_table, m_diagram, m_rules, m_pendingResume,
        GameFlowPorts{*this, m_seats, ports.outgoing, ports.table, ports.dialogs});
}

CGameFlow& CTableModel::Flow() {
    if (!m_flow) {
        throw std::logic_error("the table model has no ports yet");
    }
    return *m_flow;
}

TableState CTableModel::State() const {
    return m_table.TableState;
}

void CTableModel::SetState(TableState state) {
    if (m_table.TableState == state) {
        return;
    }
    // Stored before the signal, so a slot that asks State() already gets the new value.
    m_table.SetTableState(state);
    emit stateChanged(state);
}

bool CTableModel::IsWatcher() const {
    return m_table.WatchMode == WatchMode::kWatcher;
}

MoveRecord CTableModel::DraftMove(const BoardMove& move) const {
    MoveRecord record;
    record.from = move.from;
    record.to = move.to;
    record.pieceKind = move.pieceKind;
    // Offline the one user plays both sides: the move is the side's whose turn it is.
    const auto seatOfSide1 = m_seats.SeatOfSide(1);
    // Side 1 is to move only when it has a seat and that seat is the one to move; otherwise the
    // answer is 0. With side 1 in seat 0, seat to move 0 gives 1 and seat to move 1 gives 0.
    const std::int16_t sideToMove = seatOfSide1 && *seatOfSide1 == m_seats.SeatToMove() ? 1 : 0;
    record.side = m_table.OfflineReview ? sideToMove : m_seats.LocalSide();
    record.moveNumber = m_diagram.GetMoveNumber();
    // Read at drafting, so time spent choosing a route afterwards is not in the record.
    record.clock = m_clockSettings.GetElapsed();
    return record;
}

void CTableModel::SendMove(const MoveRecord& draft, std::int16_t routeIndex) {
    if (!m_flow) {
        LogRefusedCommand("SendMove", "the model has no ports");
        return;
    }
    MoveRecord record = draft;
    record.routeIndex = routeIndex;
    m_ports->outgoing.SendRecord(MSG_MOVE, MoveWireRecord{record});
    m_flow->SetMoveLock(true);
}

std::int16_t CTableModel::CountTakeBackRequest() {
    // The addition yields an int, hence the cast back: a count of 2 is stored and returned as 3.
    m_table.SetTakeBackCount(static_cast<std::int16_t>(m_table.TakeBackCount + 1));
    return m_table.TakeBackCount;
}

// --- The link ------------------------------------------------------------------------------------------

void CTableModel::LinkUp() {
    // Each link needs its own handshake; one seen on an earlier link does not count.
    m_handshakeSeen = false;
}

void CTableModel::LinkDown() {
    m_handshakeSeen = false;
    m_table.SetOpponentDropped(false);
}

void CTableModel::ServerEnding() {
    // Only the clocks stop here; the table's state changes later, in EndedByServer() or GaveUp().
    m_clock.Stop();
}

void CTableModel::EndedByServer() {
    SetState(TableState::kEndedByServer);
}

void CTableModel::GaveUp() {
    SetState(TableState::kGameOver);
}

void CTableModel::StartPosition() {
    if (!m_flow) {
        LogRefusedCommand("StartPosition", "the model has no ports");
        return;
    }
    m_flow->StartPosition();
    emit positionChanged();
}

void CTableModel::SendResult(const ResultRecord& result) {
    // m_ports is empty until Connect(), and a result raised before then goes nowhere.
    if (m_ports) {
        m_ports->outgoing.SendRecord(MSG_GAME_RESULT, result);
    }
}

// --- Server messages ------------------------------------------------------------------------------------

bool CTableModel::event(QEvent* e) {
    // Events that are not platform messages must still reach QObject, which handles deferred
    // deletion and queued calls.
    return platform::deliverMessage(e, *this) || QObject::event(e);
}

void CTableModel::onMessage(const platform::Message& message) {
    if (const CMessageRev* received = ReceivedMessage(message)) {
        OnGameMessage(*received);
    }
}

void CTableModel::onTimer(int id) {
    if (id == kClockTimerId) {
        m_clock.Tick();
    }
}

void CTableModel::OnGameMessage(const CMessageRev& message) {
    const ServerRecord& record = message.Record();
    if (const RestoreState* state = message.Get<MSG_RESTORE_TABLE>()) {
        // RestoredGameOf() must run before the flow below, while the diagram still holds the game
        // from before the restore.
        m_clock.OnRestoreTable(*state, RestoredGameOf(*state));
    } else {
        // The clock hears that the moves differ before it handles the message that carries them.
        if (const auto* moves = message.Get<MSG_RESTORE_MOVES>(); moves != nullptr && !ShowedMoves(*moves)) {
            m_clock.OnRestoredMovesDiffer();
        }
        m_clock.HandleMessage(record);
    }
    TakeSeats(message);
    TakeTableValues(message);
    if (m_flow) {
        m_flow->OnServerMessage(record);
    }
    emit serverMessage(message);
}

void CTableModel::ObservePeople() {
    // Connected first, so the model has taken what people mean to the game before any window hears of them.
    QObject::connect(m_people, &PeopleFeed::listTaken, this, [this](const std::vector<PersonWireRecord>& persons) {
        m_clock.OnPersonList(persons);
        emit seatsChanged();
        m_clock.UsersFromSeats(); // the panels' people, now that the registry has them
    });
    QObject::connect(m_people, &PeopleFeed::personArrived, this, [this] { emit seatsChanged(); });
    QObject::connect(m_people, &PeopleFeed::scoresTaken, this, [this] { emit seatsChanged(); });
    // Other people leaving does not change the state here; only the local user's departure ends
    // the game.
    QObject::connect(m_people, &PeopleFeed::personLeaving, this, [this](std::uint32_t, bool local) {
        if (local) {
            SetState(TableState::kGameOver);
        }
    });
}

GameClock::RestoredGame CTableModel::RestoredGameOf(const RestoreState& state) {
    // Taken before the flow puts the restored game on the board; the moves themselves follow (10001).
    const bool shown = State() == TableState::kPlaying && m_diagram.GetMoveCount() == state.moveCount;
    // Kept even when the counts differ, because equal counts alone do not prove the same game.
    // With 12 moves on the board, a restore of 12 is kShown for now and one of 11 is kOther;
    // ShowedMoves() then compares the moves themselves.
    m_movesBeforeRestore = m_diagram.Moves();
    return shown ? GameClock::RestoredGame::kShown : GameClock::RestoredGame::kOther;
}

bool CTableModel::ShowedMoves(const std::vector<MoveRecord>& moves) {
    // The exchange empties the kept list, so each restore's moves are compared once. A non-empty
    // list arriving without a new restore is compared with nothing and counts as different.
    const std::vector<MoveRecord> before = std::exchange(m_movesBeforeRestore, {});
    // The same game move for move; the clock fields may differ where the server charged its own time.
    const auto samePlay = [](const MoveRecord& a, const MoveRecord& b) {
        // The route matters because captures between the same two squares can take different
        // pieces.
        return a.side == b.side && a.from == b.from && a.to == b.to && a.routeIndex == b.routeIndex;
    };
    // Lists of different length are unequal, even if one begins with the other.
    return std::ranges::equal(moves, before, samePlay);
}

void CTableModel::TakeSettings(std::int16_t firstMoveSeat, std::int16_t takeBackLimit, std::int16_t totalTime,
                               std::int16_t moveTime, std::int16_t moveAllowance) {
    m_table.SetTakeBackLimit(takeBackLimit);
    // Seats, sides and clock times are all in place before the two signals go out, so a slot never
    // reads a half-taken set of settings.
    m_seats.SetFirstMoveSeat(firstMoveSeat);
    m_seats.SetSeatToMove(firstMoveSeat);
    m_seats.AssignSides(m_table.BottomSide);
    if (m_ports) {
        m_ports->table.SetClockSettings(totalTime, moveTime, moveAllowance);
    }
    emit settingsTaken();
    emit sidesDealt();
}

void CTableModel::TakeSeats(const CMessageRev& message) {
    // The settings of a new game (606) or of a table without a game after a reconnection (662).
    if (const GameSettings* s = message.Get<MSG_GAME_SETTINGS>()) {
        TakeSettings(s->firstMoveSeat, s->TakeBackLimit, s->TotalTime, s->MoveTime, s->MoveAllowance);
    } else if (const RestoreSettings* r = message.Get<MSG_RESTORE_IDLE>()) {
        TakeSettings(r->firstMoveSeat, r->TakeBackLimit, r->TotalTime, r->MoveTime, r->MoveAllowance);
    }
}

void CTableModel::TakeTableValues(const CMessageRev& message) {
    if (message.Get<MSG_SEQUENCE_HANDSHAKE>() != nullptr) {
        m_handshakeSeen = true;
    } else if (const ResetAck* ack = message.Get<MSG_RESET_ACK>()) {
        // The local player's own acknowledgement: ready for the settings.
        if ((ack->seat == 0 || ack->seat == 1) && ack->seat == m_seats.LocalSeat()) {
            SetState(TableState::kReady);
        }
    } else if (const PersonEntered* entered = message.Get<MSG_PERSON_ENTERED>()) {
        // A seated player coming (back) in: his line is up again.
        if (SeatedOther(entered->userId)) {
            m_table.SetOpponentDropped(false);
        }
    } else if (const PersonDisconnected* dropped = message.Get<MSG_PERSON_DISCONNECTED>()) {
        // Someone known but not seated, or not in the registry, can drop without touching the
        // flag.
        if (Seated(dropped->userId)) {
            m_table.SetOpponentDropped(true);
        }
    }
}

bool CTableModel::Seated(std::uint32_t id) const {
    const TablePerson* person = m_players != nullptr ? m_players->FindById(id) : nullptr;
    return person != nullptr && person->status == kSeatedStatus;
}

bool CTableModel::SeatedOther(std::uint32_t id) const {
    // Without a known local user the answer is false, since nobody can be told apart from him.
    return m_players != nullptr && m_players->GetMe() != nullptr && m_players->GetMe()->id != id &&
           Seated(id);
}

} // namespace tavlero
