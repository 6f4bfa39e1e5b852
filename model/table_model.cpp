#include "model/table_model.h"

#include "model/table_log.h"
#include "platform/table_context.h"
#include "protocol/connection/message_rev.h"
#include "protocol/game_records.h"
#include "protocol/move_wire_record.h"

#include <algorithm>
#include <stdexcept>

namespace tavlero {

CTableModel::CTableModel(TableContext& table, CPlayerManager& players, CPlayerTimeControl& clockSettings)
    : m_table(table), m_players(&players), m_ownSeats(std::make_unique<CTableSeats>(players)),
      m_seats(*m_ownSeats), m_diagram(GetDimension(table.Lobby.subtype)),
      m_rules(m_diagram.GetDimensionInForce()), m_clockSettings(clockSettings),
      m_clock(table, *this, *this, players, clockSettings) {}

CTableModel::CTableModel(TableContext& table, SeatsPort& seats, CPlayerManager& clockPlayers,
                         CPlayerTimeControl& clockSettings)
    : m_table(table), m_seats(seats), m_diagram(GetDimension(table.Lobby.subtype)),
      m_rules(m_diagram.GetDimensionInForce()), m_clockSettings(clockSettings),
      m_clock(table, *this, *this, clockPlayers, clockSettings) {}

CTableModel::~CTableModel() {
    if (m_table.Services().timers != nullptr) {
        m_table.GetTimers().stop(*this, kClockTimerId);
    }
}

void CTableModel::Connect(TableModelPorts ports) {
    m_ports.emplace(ports);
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
    m_table.TableState = state;
    emit stateChanged(state);
}

bool CTableModel::IsWatcher() const {
    return m_table.WatchMode == WatchMode::kWatcher;
}

void CTableModel::SendMove(const MoveRecord& move) {
    if (!m_flow) {
        LogRefusedCommand("SendMove", "the model has no ports");
        return;
    }
    m_ports->outgoing.SendRecord(MSG_MOVE, MoveWireRecord{move});
    m_flow->SetMoveLock(true);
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
    if (m_ports) {
        m_ports->outgoing.SendRecord(MSG_GAME_RESULT, result);
    }
}

// --- Server messages ------------------------------------------------------------------------------------

bool CTableModel::event(QEvent* e) {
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
    if (const ChatBody* line = message.Get<MSG_CHAT>()) {
        emit chatReceived(*line);
    }
    if (const RestoreState* state = message.Get<MSG_RESTORE_TABLE>()) {
        m_clock.OnRestoreTable(*state, RestoredGameOf(*state));
    } else {
        if (const auto* moves = message.Get<MSG_RESTORE_MOVES>(); moves != nullptr && !ShowedMoves(*moves)) {
            m_clock.OnRestoredMovesDiffer();
        }
        m_clock.HandleMessage(record);
    }
    TakeSeats(message);
    const PeopleChange people = TakePeople(record);
    if (m_flow) {
        m_flow->OnServerMessage(record);
    }
    emit serverMessage(message);
    if (!people.Empty()) {
        emit peopleChanged(people);
        LetPersonGo(*m_players, people);
    }
}

GameClock::RestoredGame CTableModel::RestoredGameOf(const RestoreState& state) {
    // Taken before the flow puts the restored game on the board; the moves themselves follow (10001).
    const bool shown = State() == TableState::kPlaying && m_diagram.GetMoveCount() == state.moveCount;
    m_movesBeforeRestore = m_diagram.Moves();
    return shown ? GameClock::RestoredGame::kShown : GameClock::RestoredGame::kOther;
}

bool CTableModel::ShowedMoves(const std::vector<MoveRecord>& moves) {
    const std::vector<MoveRecord> before = std::exchange(m_movesBeforeRestore, {});
    // The same game move for move; the clock fields may differ where the server charged its own time.
    const auto samePlay = [](const MoveRecord& a, const MoveRecord& b) {
        return a.side == b.side && a.from == b.from && a.to == b.to && a.routeIndex == b.routeIndex;
    };
    return std::ranges::equal(moves, before, samePlay);
}

PeopleChange CTableModel::TakePeople(const ServerRecord& record) {
    if (m_players == nullptr) {
        return {};
    }
    PeopleChange change = EnterPeopleMessage(*m_players, record);
    if (change.localLeft) {
        SetState(TableState::kGameOver);
    }
    if (!change.entered.empty() || !change.scoredSeats.empty()) {
        emit seatsChanged();
    }
    return change;
}

void CTableModel::TakeSeats(const CMessageRev& message) {
    if (const GameSettings* settings = message.Get<MSG_GAME_SETTINGS>()) {
        m_seats.SetFirstMoveSeat(settings->firstMoveSeat);
        m_seats.SetSeatToMove(settings->firstMoveSeat);
        m_seats.AssignSides(m_table.BottomSide);
        emit seatsChanged();
    } else if (message.Get<MSG_PERSON_LIST>() != nullptr) {
        emit seatsChanged();
    }
}

} // namespace tavlero
