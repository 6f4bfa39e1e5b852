/*
 * Decides which action buttons are enabled and what a click does. Server messages pass through
 * OnServerMessage() to the On() overload for their type, which switches buttons through the ports;
 * clicks come in through OnCommand() and leave as dialogs, board commands or outgoing records.
 * m_present and m_started note which of the two seats has acknowledged a reset or started, and
 * both are cleared once a pair is complete. Offline review is read from the shared context at each
 * call, not remembered here.
 */
#include "table/button_panel_logic.h"

#include "platform/prompter.h"
#include "platform/table_context.h"
#include "protocol/game_messages.h"
#include "protocol/game_records.h"
#include "protocol/move_wire_record.h"
#include "protocol/result.h"
#include "rules/result_reason.h"
#include "table/button_ids.h"

#include <algorithm>

namespace tavlero {

// Keeps references to the context, the diagram and the pending-resume slot, so all three must
// outlive this object. Load() hands the slot on to ReplayRecord().
ButtonPanelLogic::ButtonPanelLogic(TableContext& context, const CBaseDiagram& diagram,
                                   std::optional<GameRecord>& pendingResume, ButtonPanelPorts ports)
    : m_context(context), m_pendingResume(pendingResume), m_diagram(diagram), m_ports(std::move(ports)) {}

bool ButtonPanelLogic::IsWatcher() const {
    return m_context.WatchMode == WatchMode::kWatcher;
}

void ButtonPanelLogic::ClearFlags() {
    m_present = {};
    m_started = {};
}

// Online, everything stays disabled until a server message enables it.
void ButtonPanelLogic::InitialState() {
    m_ports.buttons.DisableAll();
    if (m_context.OfflineReview) {
        m_ports.buttons.EnableButton(button::kStart, true);
        m_ports.buttons.EnableButton(button::kLoad, true);
    }
}

void ButtonPanelLogic::OnServerMessage(const ServerRecord& record) {
    Route(record, [this](const auto& incoming) { On(incoming); });
}

void ButtonPanelLogic::On(const Incoming<MSG_TABLE_RESET>&) {
    m_ports.buttons.DisableAll();
    ClearFlags();
}

void ButtonPanelLogic::On(const Incoming<MSG_RESTORE_BEGIN>&) {
    ClearFlags();
}

void ButtonPanelLogic::On(const Incoming<MSG_RESUME_REPLY>& incoming) {
    ButtonSwitches& b = m_ports.buttons;
    if (incoming.record.agree != 0) {
        b.DisableAll();
        b.EnableButton(button::kSave, true);
        ClearFlags();
    } else {
        // Only adds Swap; the other buttons and the seat flags stay as they were.
        b.EnableButton(button::kSwap, true);
    }
}

void ButtonPanelLogic::On(const Incoming<MSG_RESTORE_IDLE>&) {
    ButtonSwitches& b = m_ports.buttons;
    ClearFlags();
    b.EnableButton(button::kSwap, true);
    b.EnableButton(button::kStart, true);
}

void ButtonPanelLogic::On(const Incoming<MSG_RESTORE_TABLE>&) {
    ButtonSwitches& b = m_ports.buttons;
    // Leaves the same two buttons enabled as a game both seats have just started; the next
    // MSG_MOVE decides on take-back, draw and resign.
    b.DisableAll();
    b.EnableButton(button::kSave, true);
    b.EnableButton(button::kRecord, true);
}

void ButtonPanelLogic::On(const Incoming<MSG_CONNECT_RESULT>&) {
    if (m_context.OfflineReview) {
        m_ports.buttons.EnableButton(button::kStart, true);
        m_ports.buttons.EnableButton(button::kLoad, true);
    }
}

void ButtonPanelLogic::On(const Incoming<MSG_RESET_ACK>& incoming) {
    const auto& ack = incoming.record;
    ButtonSwitches& b = m_ports.buttons;
    if (m_context.OfflineReview) {
        b.DisableAll();
        b.EnableButton(button::kStart, true);
        b.EnableButton(button::kRecord, true);
    }
    // The seat comes from the message and indexes m_present, so it is checked first.
    if (!IsSeat(ack.seat)) {
        return;
    }
    m_present[ack.seat] = true;
    // Seat 0 alone changes nothing here; when seat 1 follows, Swap and Start are enabled and the
    // flags cleared, so the next reset needs both again. A repeat from one seat does not count
    // twice.
    if (m_present[0] && m_present[1]) {
        b.EnableButton(button::kSwap, true);
        b.EnableButton(button::kStart, true);
        ClearFlags();
    }
}

void ButtonPanelLogic::On(const Incoming<MSG_START>& incoming) {
    const auto& start = incoming.record;
    ButtonSwitches& b = m_ports.buttons;
    if (m_context.OfflineReview) {
        b.DisableAll();
        b.EnableButton(button::kSave, true);
        b.EnableButton(button::kRecord, true);
    }
    if (!IsSeat(start.seat)) {
        return;
    }
    m_started[start.seat] = true;
    // The local player's own start disables the button while the other seat may still have to
    // start.
    if (start.seat == m_ports.seats.LocalSeat() && start.ready != 0) {
        b.EnableButton(button::kStart, false);
    }
    if (m_started[0] && m_started[1]) {
        b.DisableAll();
        b.EnableButton(button::kSave, true);
        b.EnableButton(button::kRecord, true);
        ClearFlags();
    }
}

void ButtonPanelLogic::On(const Incoming<MSG_MOVE>& incoming) {
    const auto& wire = incoming.record;
    ButtonSwitches& b = m_ports.buttons;
    if (m_context.OfflineReview) {
        b.DisableAll();
        for (int id : {button::kTakeBack, button::kDraw, button::kResign, button::kSave, button::kRecord}) {
            b.EnableButton(id, true);
        }
        return;
    }
    const std::int16_t moveNumber = m_diagram.GetMoveNumber();
    const auto moverSeat = m_ports.seats.SeatOfSide(wire.move.side);
    // The local player is to move when the seat after the mover's is the local one. A side without
    // a seat gives false, which disables take-back and draw.
    const bool localToMove = moverSeat && m_ports.seats.NextSeat(*moverSeat) == m_ports.seats.LocalSeat();
    const bool negotiate = moveNumber > 3 && localToMove;
    // At move number 4 or 5 the player to move may ask for a take-back or a draw but not resign;
    // from 6 on Resign is enabled whoever is to move.
    b.EnableButton(button::kTakeBack, negotiate);
    b.EnableButton(button::kDraw, negotiate);
    b.EnableButton(button::kResign, moveNumber > 5);
}

void ButtonPanelLogic::On(const Incoming<MSG_ADJOURN_REQUEST>& incoming) {
    const auto& request = incoming.record;
    // The question is for the player who has to answer, not for watchers or the one who asked.
    if (IsWatcher() || request.requester == m_ports.seats.LocalSeat()) {
        return;
    }
    m_ports.dialogs.ShowAdjournAnswer(request.leave == 1
                                          ? QStringLiteral("对方请求封盘并退出游戏，你同意么？")
                                          : QStringLiteral("对方请求封盘进入下一局，你同意么？"));
}

void ButtonPanelLogic::On(const Incoming<MSG_ADJOURN_REPLY>& incoming) {
    const auto& reply = incoming.record;
    ButtonSwitches& b = m_ports.buttons;
    if (m_context.OfflineReview) {
        b.EnableButton(button::kStart, true);
        b.EnableButton(button::kLoad, true);
        return;
    }
    if (reply.agree == 0) {
        // Tells the requester of a refusal, but neither the player who gave it nor the watchers.
        if (!IsWatcher() && reply.answerer != m_ports.seats.LocalSeat()) {
            m_ports.dialogs.ShowInformation(QStringLiteral("对方不同意你的续盘退出请求！"));
        }
    } else if (IsWatcher()) {
        m_ports.dialogs.ShowInformation(QStringLiteral("双方续盘保存，本局结束！"));
    }
    b.DisableAll();
    ClearFlags();
}

void ButtonPanelLogic::OnCommand(int id) {
    // While RestorePhase is 2 every command is dropped, even from an enabled button.
    if (m_context.RestorePhase == 2) {
        return;
    }
    switch (id) {
    case button::kStart:
        Start();
        break;
    case button::kSwap:
        m_ports.dialogs.OpenSwapRequest();
        break;
    case button::kTakeBack:
        TakeBack();
        break;
    case button::kResign:
        Resign();
        break;
    case button::kDraw:
        m_ports.dialogs.OpenDrawRequest();
        break;
    case button::kRecord:
        m_ports.board.OpenRecordStudy();
        break;
    case button::kSave:
        m_ports.table.SaveGame(SaveAs);
        break;
    case button::kLoad:
        if (m_context.OfflineReview) {
            Load();
        }
        break;
    default: // the guess button does nothing
        break;
    }
}

void ButtonPanelLogic::Start() {
    // The Start button is not disabled here; the handler for MSG_START does that. Offline, the
    // game-begin record below follows at once, while online only the start is sent.
    m_ports.outgoing.SendRecord(MSG_START, StartRequest{m_ports.seats.LocalSeat(), 1});
    m_ports.board.StartPosition();
    m_ports.buttons.RepaintPanel();
    if (m_context.OfflineReview) {
        m_ports.outgoing.SendRecord(MSG_GAME_BEGIN, GameBegin{0, 0});
    }
}

void ButtonPanelLogic::TakeBack() {
    // A count equal to the limit still passes: with a limit of 3, a count of 3 goes on and 4 gets
    // the text.
    if (m_context.TakeBackCount > m_context.TakeBackLimit) {
        m_ports.dialogs.Verify(QString::fromUtf8(kTakeBackLimitText));
        return;
    }
    // With fewer than two moves made, the click is dropped without a message.
    if (m_diagram.GetMoveCount() < 2) {
        return;
    }
    m_ports.dialogs.OpenTakeBackRequest();
}

void ButtonPanelLogic::Resign() {
    const platform::Answer answer =
        m_context.GetPrompter().messageBox(QStringLiteral("您确定要认输么？"), QStringLiteral("国际跳棋"),
                                           platform::MessageIcon::Question, platform::MessageButtons::YesNo);
    if (answer != platform::Answer::Yes) {
        return;
    }
    const std::int16_t seat = m_ports.seats.LocalSeat();
    // The opponent is named as the winner: (seat + 1) % 2 turns 0 into 1 and 1 into 0.
    m_ports.outgoing.SendRecord(
        MSG_GAME_RESULT,
        ResultRecord{seat, kResultKindWin, static_cast<std::int16_t>((seat + 1) % 2), reason::kResigned});
}

void ButtonPanelLogic::Load() {
    platform::FileRequest request;
    request.fileName = QStringLiteral("*.dra");
    request.filter = QStringLiteral("国际跳棋 (*.dra);;所有文件 (*.*)");
    const std::optional<QString> path = m_context.GetPrompter().openFile(request);
    // A cancelled file dialog or an unset loader ends the command without a message.
    if (!path || !m_ports.loadRecord) {
        return;
    }
    std::optional<GameRecord> record = m_ports.loadRecord(*path);
    if (!record) {
        return;
    }
    // A record of other people is replayed by the people at this table, side for side.
    const int entries = std::clamp<int>(record->seatCount, 0, kMaxRecordSeats);
    bool strangers = false;
    // One user without a seat here is enough to have all entries mapped below. The clamp keeps the
    // index under kMaxRecordSeats whatever seatCount the record holds.
    for (int i = 0; i < entries; ++i) {
        strangers = strangers || !m_ports.seats.SeatOfUser(record->userIds[i]);
    }
    if (strangers) {
        for (int i = 0; i < entries; ++i) {
            const auto seat = m_ports.seats.SeatOfSide(record->sides[i]);
            // If the side has no seat, or the seat no user, the recorded id stays. Otherwise, with
            // user 21 in the seat that plays sides[0], userIds[0] becomes 21.
            if (const auto user = seat ? m_ports.seats.UserInSeat(*seat) : std::nullopt) {
                record->userIds[i] = *user;
            }
        }
    }
    // NoMoves is the one outcome reported to the user from here.
    if (ReplayRecord(*record, m_pendingResume, m_ports.outgoing) == ReplayOutcome::NoMoves) {
        m_context.GetPrompter().messageBox(QString::fromUtf8(kNoMovesText), m_ports.table.SkinTitle(),
                                           platform::MessageIcon::Error);
    }
}

} // namespace tavlero
