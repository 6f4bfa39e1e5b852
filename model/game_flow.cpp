/*
 * Turns server records into changes of the position, the turn, the table state, saved games and
 * dialogs. OnServerMessage picks the On overload for a record, which works through m_applier for
 * the position and through m_ports and m_context for the rest. Resumed and restored games post
 * their moves as MSG_MOVE, so they share the handler of live moves, which compares ReceivedMoves
 * with MovesToReplay to follow a replay. A result is remembered in m_result and read again for the
 * score dialog, so MSG_GAME_RESULT has to come before MSG_GAME_SCORE.
 */
#include "model/game_flow.h"

#include "model/pending_resume.h"
#include "model/result_headline.h"
#include "platform/prompter.h"
#include "platform/sound.h"
#include "platform/table_context.h"
#include "protocol/move_wire_record.h"

#include <algorithm>

namespace tavlero {

namespace {

constexpr int kMoveSound = 501;

} // namespace

CGameFlow::CGameFlow(TableContext& context, CDraughtsDiagram& diagram, CDraughtsRules& rules,
                     std::optional<GameRecord>& pendingResume, GameFlowPorts ports)
    : m_context(context), m_diagram(diagram), m_pendingResume(pendingResume), m_ports(ports), m_applier(diagram, rules) {}

bool CGameFlow::IsWatcher() const {
    return m_context.WatchMode == WatchMode::kWatcher;
}

// When SeatOfSide gives no value, the seat of the same number stands in, so side 0 maps to seat 0
// and the applier still gets a seat for both sides.
SeatView CGameFlow::Seats() const {
    SeatView v;
    v.localSeat = m_ports.seats.LocalSeat();
    v.localSide = m_ports.seats.LocalSide();
    for (std::int16_t side = 0; side < 2; ++side) {
        v.seatOfSide[side] = m_ports.seats.SeatOfSide(side).value_or(side);
    }
    return v;
}

// Clears MovesToReplay too, so a caller that is about to replay has to set it afterwards, as
// Resume does.
void CGameFlow::ResetBoard() {
    m_applier.SetReceivedMoves(0);
    m_applier.SetMovesToReplay(0);
    m_moveLock = false;
    m_ports.board.ResetMarks();
}

void CGameFlow::StartPosition() {
    m_applier.StartGame();
}

void CGameFlow::TakeBackMove() {
    const std::int16_t seat = m_ports.seats.SeatToMove();
    const std::int16_t side = Seats().seatOfSide[1] == seat ? 1 : 0;
    const TakenBack taken = m_applier.TakeBackMove(side);
    m_ports.board.ClearSelection();
    m_ports.board.SetLastMove(taken.lastMove);
    m_ports.board.Repaint();
}

void CGameFlow::OnServerMessage(const ServerRecord& record) {
    Route(record, [this](const auto& incoming) { On(incoming); });
}

void CGameFlow::On(const Incoming<MSG_TABLE_RESET>&) {
    m_drawAgreed = false;
    m_context.SetTakeBackCount(0);
    ResetBoard();
    m_context.SetTableState(TableState::kWaiting);
    m_ports.outgoing.SendRecord(MSG_RESET_ACK, ResetAck{m_ports.seats.LocalSeat(), 1});
}

void CGameFlow::On(const Incoming<MSG_GAME_BEGIN>& incoming) {
    const auto& begin = incoming.record;
    m_context.SetTableState(TableState::kPlaying);
    m_ports.seats.SetSeatToMove(begin.firstSeat);
    m_moveLock = false;
    StartPosition();
    m_ports.board.Repaint();
}

// Applies one move, live or replayed, and passes the turn. The turn, the lock and the marks change
// only after the applier has accepted the move, so a refused one leaves them as they were.
void CGameFlow::On(const Incoming<MSG_MOVE>& incoming) {
    const auto& wire = incoming.record;
    const MoveRecord& move = wire.move;
    const std::int16_t received = m_applier.ReceivedMoves();
    // Counted before the move is applied: the end checks of the applier read the counter.
    m_applier.CountReceivedMove();
    auto applied = m_applier.ApplyMove(move, Seats());
    if (!applied) {
        // Not a move of this position: our board would leave the game. Keep the position and the turn
        // as they are and tell the user; the server's next messages decide how the game goes on.
        m_applier.SetReceivedMoves(received);
        m_ports.dialogs.ShowInformation(QString::fromUtf8(kIllegalRelayedMoveText));
        return;
    }
    // A replay stays silent up to its last move: of 20 moves to replay, 1 to 19 make no sound and
    // the 20th does. Without a replay MovesToReplay is 0 and the count holds nothing back.
    if (m_applier.ReceivedMoves() >= m_applier.MovesToReplay() && m_ports.table.SoundOn()) {
        m_context.GetSound().play(kMoveSound);
    }
    m_ports.board.ClearSelection();
    m_ports.board.SetLastMove(std::make_pair(static_cast<int>(move.from), static_cast<int>(move.to)));
    if (applied->result) {
        const GameResult& r = *applied->result;
        m_ports.outgoing.SendRecord(MSG_GAME_RESULT,
                                    ResultRecord{r.senderSeat, r.resultKind, r.seat, r.reason});
    }
    // True for the last replayed move alone: at 20 of 20, but not at 21 when play goes on from
    // there.
    const bool replayEnds = m_applier.MovesToReplay() > 0 && m_applier.ReceivedMoves() == m_applier.MovesToReplay();
    if (m_context.OfflineReview && replayEnds && applied->blocked) {
        EndReplayedGame(move.side);
    }
    const std::int16_t localSide = m_ports.seats.LocalSide();
    // 1 - move.side is the side now to move: after a move of side 1 it is 0. The lock opens once
    // that is the local side, and in a review after each accepted move.
    if (m_context.OfflineReview || 1 - move.side == localSide) {
        m_moveLock = false;
    }
    if (m_context.OfflineReview ? move.side != localSide : move.side == localSide) {
        m_diagram.NextMoveNumber();
    }
    m_ports.seats.SetSeatToMove(m_ports.seats.NextSeat(m_ports.seats.SeatToMove()));
    m_ports.board.AnimateMove(*applied);
    m_ports.board.Repaint();
}

// A review of a finished game shows how it ended: the game is over with the final position on the board,
// its clocks at rest and its result told, as the table that played it told it. Nothing is sent, saved
// or reset: the record already holds the game.
void CGameFlow::EndReplayedGame(std::int16_t winnerSide) {
    // The winner is the side that made the last move, since the other is left without a legal one.
    // The side's number stands in when it has no seat.
    const std::int16_t winner = m_ports.seats.SeatOfSide(winnerSide).value_or(winnerSide);
    m_result = ResultMemory{winner, m_ports.seats.NextSeat(winner), reason::kNoLegalMove};
    m_context.SetTableState(TableState::kGameOver);
    const QString text = ResultHeadline(m_result.winnerSeat, m_result.reason, m_ports.seats);
    if (!text.isEmpty()) {
        m_context.GetPrompter().messageBox(text, m_ports.table.SkinTitle(), platform::MessageIcon::Information);
    }
}

void CGameFlow::On(const Incoming<MSG_SWAP_REQUEST>& incoming) {
    const auto& request = incoming.record;
    if (IsWatcher() || m_context.OfflineReview || request.requester == m_ports.seats.LocalSeat()) {
        return;
    }
    m_ports.dialogs.ShowSwapAnswer(QStringLiteral("对方想要交换棋子,您同意么?"));
}

// An agreement changes the first seat, the turn and the sides for watchers too. The sides are
// assigned before the board hears SidesDealt, so it can find the new ones. A refusal is told to
// the player who did not give it.
void CGameFlow::On(const Incoming<MSG_SWAP_REPLY>& incoming) {
    const auto& reply = incoming.record;
    if (reply.agree != 0) {
        m_ports.seats.SetFirstMoveSeat(reply.firstSeat);
        m_ports.seats.SetSeatToMove(reply.firstSeat);
        m_ports.seats.AssignSides(m_context.BottomSide);
        m_ports.board.SidesDealt();
        m_ports.board.Repaint();
        if (IsWatcher()) {
            m_ports.dialogs.ShowInformation(QStringLiteral("双方交换执子色！"));
        }
    } else if (!IsWatcher() && reply.answerer != m_ports.seats.LocalSeat()) {
        m_ports.dialogs.ShowInformation(QStringLiteral("对方不同意交换！"));
    }
}

void CGameFlow::On(const Incoming<MSG_TAKEBACK_REQUEST>& incoming) {
    const auto& request = incoming.record;
    if (IsWatcher()) {
        return;
    }
    if (m_context.OfflineReview) {
        TakeBackMove();
        return;
    }
    if (request.requester != m_ports.seats.LocalSeat()) {
        m_ports.dialogs.ShowTakeBackAnswer(request);
    }
}

// Watchers take the move back as well, or their board would no longer match the game. Only the
// player who asked hears of a refusal.
void CGameFlow::On(const Incoming<MSG_TAKEBACK_REPLY>& incoming) {
    const auto& reply = incoming.record;
    if (reply.agree != 0) {
        TakeBackMove();
    } else if (!IsWatcher() && reply.requester == m_ports.seats.LocalSeat()) {
        m_ports.dialogs.ShowInformation(QStringLiteral("对方不同意悔棋！"));
    }
}

void CGameFlow::On(const Incoming<MSG_DRAW_OFFER>& incoming) {
    const auto& offer = incoming.record;
    // In a review nobody is asked: the offer is at once a finished draw, sent with -1 for both the
    // kind and the seat.
    if (m_context.OfflineReview) {
        // A draw with no winner: the review shows no text and starts the next game.
        m_result = ResultMemory{-1, -1, reason::kNoLegalMove};
        m_ports.outgoing.SendRecord(MSG_GAME_RESULT,
                                    ResultRecord{m_ports.seats.LocalSeat(), -1, -1, reason::kNoLegalMove});
        return;
    }
    if (IsWatcher() || offer.offerer == m_ports.seats.LocalSeat()) {
        return;
    }
    const QString nick = m_ports.seats.Nickname(offer.offerer).value_or(QString());
    m_ports.dialogs.ShowDrawAnswer(QStringLiteral("“%1”要和棋，您同意么？").arg(nick), offer);
}

void CGameFlow::On(const Incoming<MSG_DRAW_REPLY>& incoming) {
    const auto& reply = incoming.record;
    if (reply.agree != 0) {
        m_result = ResultMemory{-1, -1, reason::kNoLegalMove};
        // The flag keeps a later MSG_GAME_RESULT that is not a win from replacing this memory; a
        // win still does.
        m_drawAgreed = true;
        m_ports.table.SaveGame(SaveFinished);
    } else if (!IsWatcher() && reply.answerer != m_ports.seats.LocalSeat()) {
        m_ports.dialogs.ShowInformation(QStringLiteral("对方不同意和棋！"));
    }
}

void CGameFlow::On(const Incoming<MSG_GAME_RESULT>& incoming) {
    const auto& result = incoming.record;
    m_context.SetTableState(TableState::kGameOver);
    // A draw names no winner, whatever seat the sender put in; an agreed draw keeps its empty memory.
    if (result.kind == kResultKindWin) {
        m_result = ResultMemory{result.seat, m_ports.seats.NextSeat(result.seat), result.reason};
    } else if (!m_drawAgreed) {
        m_result = ResultMemory{-1, -1, result.reason};
    }
    if (m_context.OfflineReview) {
        // Sent before the headline is built, which works because the reset handler leaves m_result
        // alone.
        m_ports.outgoing.SendRecord(MSG_TABLE_RESET, TableReset{});
        const QString text = ResultHeadline(m_result.winnerSeat, m_result.reason, m_ports.seats);
        if (!text.isEmpty()) {
            m_context.GetPrompter().messageBox(text, m_ports.table.SkinTitle(),
                                               platform::MessageIcon::Information);
        }
    }
    m_ports.table.SaveGame(SaveFinished);
}

void CGameFlow::On(const Incoming<MSG_GAME_SCORE>& incoming) {
    const auto& scores = incoming.record;
    // The headline comes from the memory that MSG_GAME_RESULT or an agreed draw left, not from
    // this record. Clearing the flag after it lets the next game's result be remembered.
    const QString text = ResultHeadline(m_result.winnerSeat, m_result.reason, m_ports.seats);
    m_drawAgreed = false;
    m_context.SetTableState(TableState::kGameOver);
    m_ports.dialogs.ShowResult(scores, text);
}

void CGameFlow::On(const Incoming<MSG_ADJOURN_REPLY>& incoming) {
    const auto& reply = incoming.record;
    if (reply.agree == 0) {
        return;
    }
    m_ports.table.SaveGame(SaveAdjourned);
    m_context.SetTableState(TableState::kWaiting);
    m_ports.board.Repaint();
    if (m_context.OfflineReview) {
        m_ports.outgoing.SendRecord(MSG_TABLE_RESET, TableReset{});
    }
}

void CGameFlow::On(const Incoming<MSG_RESUME_REQUEST>& incoming) {
    const auto& request = incoming.record;
    const std::int16_t requester = request.header.requesterSeat;
    // Stored for the asking player too, since an agreement leads to Resume there as well, and
    // Resume reads this slot.
    m_pendingResume = RecordFromResumeRequest(request);
    if (requester != m_ports.seats.LocalSeat()) {
        const QString nick = m_ports.seats.Nickname(requester).value_or(QString());
        m_ports.dialogs.ShowResumeAnswer(QStringLiteral("%1[%2][me:%3]请求续盘，你同意么？")
                                             .arg(nick)
                                             .arg(requester)
                                             .arg(m_ports.seats.LocalSeat()));
    }
}

void CGameFlow::On(const Incoming<MSG_RESUME_REPLY>& incoming) {
    const auto& reply = incoming.record;
    if (reply.agree == 0) {
        if (reply.answerer != m_ports.seats.LocalSeat()) {
            m_ports.dialogs.ShowInformation(QStringLiteral("别人不同意你的续盘请求！"));
        }
        return;
    }
    Resume();
}

void CGameFlow::FailResume(const char* text) {
    m_context.GetPrompter().messageBox(QString::fromUtf8(text), m_ports.table.SkinTitle(),
                                       platform::MessageIcon::Error);
}

// Rebuilds a saved game in two stages: first it finds the players and the first seat, then it
// changes the table and posts the moves. People are matched by user id, so they may sit in other
// seats than before.
void CGameFlow::Resume() {
    const std::optional<GameRecord>& pending = m_pendingResume;
    if (!pending) {
        return;
    }
    const GameRecord& record = *pending;
    // Keeps the index below kMaxRecordSeats whatever the record says. A count of 0 skips the
    // search, finds no first seat and fails below.
    const int entries = std::clamp<int>(record.seatCount, 0, kMaxRecordSeats);
    // Every check comes before any change, so a failed resumption leaves the table as it was.
    std::optional<std::int16_t> firstSeat;
    for (int i = 0; i < entries; ++i) {
        const auto seat = m_ports.seats.SeatOfUser(record.userIds[i]);
        if (!seat) {
            FailResume("用户不正确，续盘失败！");
            return;
        }
        // With sides {1, 0} and side 0 moving first, the second user's present seat becomes the
        // first seat.
        if (record.sides[i] == record.firstMoveSide) {
            firstSeat = seat;
        }
    }
    if (!firstSeat) {
        FailResume("续盘失败！");
        return;
    }
    const std::int16_t localSeat = m_ports.seats.LocalSeat();
    // The counts are looked up by seat, so a local seat other than 0 or 1 is given 0 without a
    // lookup.
    m_context.SetTakeBackCount((localSeat == 0 || localSeat == 1) ? record.takeBackCounts[localSeat] : 0);
    m_context.SetBottomSide(record.bottomSide);
    for (int i = 0; i < entries; ++i) {
        m_ports.seats.SetSideOfUser(record.userIds[i], record.sides[i]);
    }
    ResetBoard();
    StartPosition();
    m_ports.seats.SetFirstMoveSeat(*firstSeat);
    m_ports.seats.AssignSides(record.firstMoveSide);
    m_ports.board.SidesDealt();
    m_ports.seats.SetSeatToMove(*firstSeat);
    m_context.SetTableState(TableState::kPlaying);
    // Set after ResetBoard, which puts it to 0, and before the moves are posted, since their
    // handler compares against it.
    m_applier.SetMovesToReplay(static_cast<std::int16_t>(record.moves.size()));
    m_ports.table.SetClockSettings(record.totalTime, record.moveTime, record.moveAllowance);
    // Copied first: a replayed move may lead to a new resume request replacing the slot.
    const std::vector<MoveRecord> moves = record.moves;
    for (const MoveRecord& move : moves) {
        const auto bytes = MoveWireRecord{move}.Encode();
        m_ports.outgoing.PostToFrame(MSG_MOVE, std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
    }
}

void CGameFlow::On(const Incoming<MSG_RESTORE_BEGIN>&) {
    m_context.SetRestorePhase(2);
    m_ports.outgoing.SendRecord(MSG_RESET_ACK, ResetAck{m_ports.seats.LocalSeat(), 1});
    // In a review the table itself sends the start of the game, with seat 0 to move first.
    if (m_context.OfflineReview) {
        m_ports.outgoing.SendRecord(MSG_GAME_BEGIN, GameBegin{0, 0});
    }
}

void CGameFlow::On(const Incoming<MSG_RESTORE_IDLE>&) {
    // No game is running: the board keeps what it showed (the last game's end, or nothing yet); the
    // starting position comes with the start as at any other table. A game the table was still playing
    // ended while the line was down.
    m_context.SetRestorePhase(2);
    if (m_context.TableState == TableState::kPlaying) {
        m_context.SetTableState(TableState::kGameOver);
    }
}

// Prepares the replay: first seat, turn and clock settings come from the state and the position
// goes back to the start. The moves follow in MSG_RESTORE_MOVES, and MovesToReplay has to be known
// before the first of them is handled.
void CGameFlow::On(const Incoming<MSG_RESTORE_TABLE>& incoming) {
    const RestoreState& state = incoming.record;
    m_context.SetRestorePhase(2);
    m_context.SetTakeBackLimit(state.TakeBackLimit);
    m_context.SetTableState(TableState::kPlaying);
    m_ports.seats.SetFirstMoveSeat(state.firstMoveSeat);
    m_ports.seats.SetSeatToMove(state.firstMoveSeat);
    m_ports.seats.AssignSides(m_context.BottomSide);
    m_ports.board.SidesDealt();
    m_ports.table.SetClockSettings(state.TotalTime, state.MoveTime, state.MoveAllowance);
    m_applier.SetMovesToReplay(state.moveCount);
    StartPosition();
    m_moveLock = false;
    m_ports.board.Repaint();
}

// The moves count from the starting position, hence the reset before them. They are posted, not
// applied here, and so go through the checks and turn changes of MSG_MOVE.
void CGameFlow::On(const Incoming<MSG_RESTORE_MOVES>& incoming) {
    StartPosition();
    m_ports.board.Repaint();
    for (const MoveRecord& move : incoming.record) {
        const auto bytes = MoveWireRecord{move}.Encode();
        m_ports.outgoing.PostToFrame(MSG_MOVE, std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
    }
}

// Phase 1 replaces the phase 2 that the other restore messages set, and the local player may move
// again.
void CGameFlow::On(const Incoming<MSG_RESTORE_END>&) {
    m_moveLock = false;
    m_context.SetRestorePhase(1);
}

} // namespace tavlero
