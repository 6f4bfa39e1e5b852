// The game state machine, driven by the messages a server would relay.

#include "model/pending_resume.h"
#include "platform/table_context.h"
#include "protocol/game_records.h"
#include "tests/support/table_fakes.h"
#include "tests/support/table_setup.h"

#include <gtest/gtest.h>

namespace tavlero::test {
namespace {

// Messages enter through FlowTable's Deliver, and the tests read the effects from its parts: the
// table context, seats, diagram, board, dialogs, saves and outgoing messages. Relay plays the next
// move as if the server had sent it and returns that move, so one table can produce the moves
// another has to replay. Replayed moves and messages looped back offline wait in the outgoing
// queue, so their effects are checked after Pump. The local player sits in seat 0 unless a test
// changes that.
class GameFlowTest : public ::testing::Test {
protected:
    FlowTable t;
};

TEST_F(GameFlowTest, StartAnswersTheResetAndBeginsOnGameBegin) {
    // A count other than zero is set first, so the 0 below proves that the reset cleared it.
    test::TableSetUp(t.context()).TakeBackCount(3);
    t.Deliver(MSG_TABLE_RESET, TableReset{});
    EXPECT_EQ(t.context().TakeBackCount, 0);
    EXPECT_EQ(t.context().TableState, TableState::kWaiting);
    ASSERT_EQ(t.outgoing.sent.size(), 1u);
    EXPECT_EQ(t.outgoing.sent[0].type, MSG_RESET_ACK);
    EXPECT_EQ(t.outgoing.sent[0].body, Bytes(ResetAck{0, 1}));
    EXPECT_EQ(t.board.resets, 1);

    // The lock is set by hand so that the later check shows the game's beginning releasing it.
    t.flow.SetMoveLock(true);
    t.Deliver(MSG_GAME_BEGIN, GameBegin{1, 0});
    EXPECT_EQ(t.context().TableState, TableState::kPlaying);
    EXPECT_EQ(t.seats.seatToMove, 1);
    EXPECT_FALSE(t.flow.MoveLock());
    EXPECT_EQ(t.diagram.History().size(), 1u); // the starting position
}

TEST_F(GameFlowTest, OwnMoveComingBackKeepsTheLockAndTheOpponentsMoveClearsIt) {
    t.BeginGame();
    t.flow.SetMoveLock(true); // the board sent our move
    t.Relay();
    EXPECT_TRUE(t.flow.MoveLock());
    EXPECT_EQ(t.diagram.GetMoveCount(), 1);
    EXPECT_EQ(t.diagram.GetMoveNumber(), 2); // raised after the local side's move
    EXPECT_EQ(t.seats.seatToMove, 1);
    EXPECT_EQ(t.env.sound().played(), std::vector<int>{501});
    ASSERT_EQ(t.board.animated.size(), 1u);

    t.Relay();
    EXPECT_FALSE(t.flow.MoveLock());
    EXPECT_EQ(t.diagram.GetMoveCount(), 2);
    // The move count rises with both sides' moves, the move number just after the local side's:
    // the count goes 1, 2 while the number stays at 2.
    EXPECT_EQ(t.diagram.GetMoveNumber(), 2);
    EXPECT_EQ(t.seats.seatToMove, 0);
    EXPECT_EQ(t.flow.Applier().ReceivedMoves(), 2);
}

TEST_F(GameFlowTest, RefusedRelayedMoveIsNotAppliedAndTheGameGoesOn) {
    t.BeginGame();
    MoveRecord bogus;
    bogus.from = 32;
    bogus.to = 27 + 100; // no such target
    // Side 0 is the side to move, so the refusal comes from the target and not from a wrong turn.
    bogus.side = 0;
    t.Deliver(MSG_MOVE, MoveWireRecord{bogus});
    EXPECT_EQ(t.dialogs.shown, QStringList{"info:对方走棋不合法"});
    EXPECT_EQ(t.diagram.GetMoveCount(), 0);
    EXPECT_EQ(t.seats.seatToMove, 0);
    EXPECT_EQ(t.flow.Applier().ReceivedMoves(), 0);
    EXPECT_TRUE(t.env.sound().played().empty());

    // A legal move for the same side still goes through, which shows that the refused one left the
    // turn and the position alone.
    t.Relay();
    EXPECT_EQ(t.diagram.GetMoveCount(), 1);
}

TEST_F(GameFlowTest, GarbageBodiesChangeNothing) {
    t.BeginGame();
    // Three bytes are too few for these records. A handler that worked on a half-read one would
    // show up below as a changed state, a move or a dialog.
    const std::vector<std::uint8_t> shortBody{1, 2, 3};
    for (MessageType type : {MSG_MOVE, MSG_GAME_RESULT, MSG_GAME_SCORE, MSG_RESUME_REQUEST, MSG_RESTORE_TABLE,
                             MSG_RESTORE_MOVES, MSG_SWAP_REPLY, MSG_TAKEBACK_REPLY}) {
        t.Deliver(type, shortBody);
    }
    EXPECT_EQ(t.context().TableState, TableState::kPlaying);
    EXPECT_EQ(t.diagram.GetMoveCount(), 0);
    EXPECT_TRUE(t.dialogs.shown.isEmpty());
}

TEST_F(GameFlowTest, OfflineReviewLetsTheReviewerMoveForBothSides) {
    t.context().OfflineReview = true;
    t.BeginGame();
    for (int i = 0; i < 3; ++i) {
        // The three moves belong to sides 0, 1 and 0. In an online game the lock would stay on
        // after the first and third, which are the local side's; here it has to drop after all
        // three.
        t.flow.SetMoveLock(true);
        t.Relay();
        EXPECT_FALSE(t.flow.MoveLock());
    }
}

TEST_F(GameFlowTest, SwapRequestIsAnsweredOnlyByTheOtherPlayer) {
    t.Deliver(MSG_SWAP_REQUEST, SwapRequest{0, 1}); // our own
    t.Deliver(MSG_SWAP_REQUEST, SwapRequest{1, 0});
    EXPECT_EQ(t.dialogs.shown, QStringList{"swap:对方想要交换棋子,您同意么?"});
    t.context().WatchMode = WatchMode::kWatcher;
    t.Deliver(MSG_SWAP_REQUEST, SwapRequest{1, 0});
    // The count is still 1 from the dialog above, so the same request raised nothing for the
    // watcher.
    EXPECT_EQ(t.dialogs.shown.size(), 1);
}

TEST_F(GameFlowTest, SwapReplyChangesTheFirstMoverAndTellsWhoShouldKnow) {
    struct Case {
        std::int16_t watchMode, localSeat, answerer, agree;
        QStringList shown;
        std::int16_t firstMover;
    };
    // An agreed swap is announced under watch mode 5 but not under 4. A refusal is told just to
    // the player who asked, so the row with local seat 1, the answerer's own seat, shows nothing.
    const std::vector<Case> cases{
        {4, 0, 1, 1, {}, 1},
        {5, 0, 1, 1, {"info:双方交换执子色！"}, 1},
        {4, 0, 1, 0, {"info:对方不同意交换！"}, 0}, // we asked
        {4, 1, 1, 0, {}, 0},                        // we refused
        {5, 0, 1, 0, {}, 0},
    };
    for (const Case& c : cases) {
        // A new table for each row keeps the sides and first mover of an agreed swap from leaking
        // into the next row.
        FlowTable table;
        table.context().WatchMode = static_cast<WatchMode>(c.watchMode);
        table.seats.localSeat = c.localSeat;
        // The last field is 1 in all rows, yet the first mover may change just where the answer
        // agrees; after a refusal seat 0 must still be first.
        table.Deliver(MSG_SWAP_REPLY, SwapReply{c.answerer, c.agree, 1});
        EXPECT_EQ(table.dialogs.shown, c.shown) << c.watchMode << c.localSeat << c.agree;
        EXPECT_EQ(table.seats.firstMoveSeat, c.firstMover);
        if (c.agree) {
            EXPECT_EQ(table.seats.seatToMove, 1);
            EXPECT_EQ(table.seats.players[1].side, 0); // the new first mover plays side 0
        }
    }
}

TEST_F(GameFlowTest, AgreedTakeBackIsCarriedOutByWatchersToo) {
    t.context().WatchMode = WatchMode::kWatcher;
    t.BeginGame();
    for (int i = 0; i < 4; ++i) {
        t.Relay();
    }
    t.Deliver(MSG_TAKEBACK_REQUEST, TakeBackRequest{1, 1, 1});
    EXPECT_TRUE(t.dialogs.shown.isEmpty());
    t.Deliver(MSG_TAKEBACK_REPLY, TakeBackReply{1, 1, 1, 1});
    // One agreed request takes back a move of each side, so four moves become two and side 0 is to
    // move again.
    EXPECT_EQ(t.diagram.GetMoveCount(), 2);
    ASSERT_TRUE(t.board.lastMove);
    EXPECT_EQ(t.board.lastMove->first, t.diagram.Moves().back().from);
    // the take-back leaves the same side to move and the position model's moves for it
    std::vector<int> pieces;
    t.rules.GetMovablePieces(pieces);
    // The pieces come from the rules and are looked up in the diagram, so both must have gone back
    // together. The assertion also guards the index 0 below.
    ASSERT_FALSE(pieces.empty());
    EXPECT_EQ(SideNibble(t.diagram.Current()[pieces[0]]), 0);
}

TEST_F(GameFlowTest, TakeBackRequestAndRefusal) {
    t.BeginGame();
    t.Relay();
    t.Relay();
    t.Deliver(MSG_TAKEBACK_REQUEST, TakeBackRequest{0, 1, 1}); // ours
    t.Deliver(MSG_TAKEBACK_REQUEST, TakeBackRequest{1, 2, 1});
    EXPECT_EQ(t.dialogs.shown, QStringList{"takeback:1,2,1"});
    t.Deliver(MSG_TAKEBACK_REPLY, TakeBackReply{1, 2, 1, 0}); // refused for seat 1, not us
    t.Deliver(MSG_TAKEBACK_REPLY, TakeBackReply{0, 1, 1, 0});
    EXPECT_EQ(t.dialogs.shown.last(), "info:对方不同意悔棋！");
    // The two dialogs are seat 1's request and the refusal of our own; the refusal meant for seat
    // 1 added none.
    EXPECT_EQ(t.dialogs.shown.size(), 2);
    EXPECT_EQ(t.diagram.GetMoveCount(), 2);
}

TEST_F(GameFlowTest, TakeBackToTheStartShowsNoLastMove) {
    t.BeginGame();
    t.Relay();
    t.Relay();
    t.Deliver(MSG_TAKEBACK_REPLY, TakeBackReply{0, 1, 1, 1});
    EXPECT_EQ(t.diagram.GetMoveCount(), 0);
    // With the move list empty there is no move to mark, so the board must be told to show none
    // instead of keeping the mark of a move taken back.
    EXPECT_FALSE(t.board.lastMove);
}

TEST_F(GameFlowTest, OfflineTakeBackIsCarriedOutAtOnce) {
    t.context().OfflineReview = true;
    t.BeginGame();
    t.Relay();
    t.Relay();
    // No reply is delivered in this test: offline the request alone has to undo both moves.
    t.Deliver(MSG_TAKEBACK_REQUEST, TakeBackRequest{0, 1, 1});
    EXPECT_EQ(t.diagram.GetMoveCount(), 0);
    EXPECT_TRUE(t.dialogs.shown.isEmpty());
}

TEST_F(GameFlowTest, AgreedDrawSavesAndShowsNoHeadline) {
    t.BeginGame();
    t.Deliver(MSG_DRAW_OFFER, DrawOffer{1, 5, 0});
    EXPECT_EQ(t.dialogs.shown, QStringList{"draw:“小红”要和棋，您同意么？"});
    t.Deliver(MSG_DRAW_REPLY, DrawReply{0, 5, 1});
    // The save is made on the agreeing reply, before a result has arrived.
    EXPECT_EQ(t.tablePort.saves, std::vector<SaveMode>{SaveFinished});
    // whatever result the server sends with it, the headline stays empty
    t.Deliver(MSG_GAME_RESULT, ResultRecord{0, 0, 0, 651});
    ScoreBlock scores;
    // Scores that differ from the default make the comparison below prove that the block reached
    // the dialog.
    scores.result = {1, 1};
    t.Deliver(MSG_GAME_SCORE, scores);
    EXPECT_EQ(t.dialogs.shown.last(), "result:");
    EXPECT_EQ(t.dialogs.scores, scores);
    EXPECT_EQ(t.context().TableState, TableState::kGameOver);
}

TEST_F(GameFlowTest, RefusedDrawIsToldToTheOfferer) {
    // The first field is the seat that answered. Seat 0 is ours, so a notice here would tell the
    // player of his own refusal.
    t.Deliver(MSG_DRAW_REPLY, DrawReply{0, 5, 0}); // we refused
    EXPECT_TRUE(t.dialogs.shown.isEmpty());
    t.Deliver(MSG_DRAW_REPLY, DrawReply{1, 5, 0});
    EXPECT_EQ(t.dialogs.shown, QStringList{"info:对方不同意和棋！"});
}

TEST_F(GameFlowTest, ResultHeadlines) {
    struct Case {
        ResultRecord result;
        QString headline;
    };
    // The fields of a result are a seat, whether somebody won, the winner's seat and the reason.
    // Reasons 7 and 8 name the loser: in {1, 1, 0, 7} seat 0 won, so the headline names seat 1.
    // Reason 1 reads as a draw even when the second field is 1, as the two rows with that reason
    // show.
    const std::vector<Case> cases{
        {{0, 1, 0, 651}, "result:小明[ming]胜利！"},
        {{1, 1, 0, 7}, "result:小红[hong]超时判输！"},
        {{1, 1, 1, 8}, "result:小明[ming]中途认输！"},
        {{0, 0, 0, 1}, "result:重复走棋三次，和棋！"},
        {{1, 1, 1, 1}, "result:重复走棋三次，和棋！"},
        {{0, 0, 0, 2}, "result:无子可动，逼和！"},
        {{0, 0, 0, 4}, "result:双方长不变判和！"},
        {{0, 0, 0, 5}, "result:双方连续60回合没有吃子，判和！"},
        {{1, 0, 1, 6}, "result:双方200回合没有确定胜负，判和！"},
        {{0, 0, 0, 651}, "result:"}, // a draw names no winner
    };
    for (const Case& c : cases) {
        FlowTable table;
        table.Deliver(MSG_GAME_RESULT, c.result);
        EXPECT_EQ(table.context().TableState, TableState::kGameOver);
        EXPECT_EQ(table.tablePort.saves, std::vector<SaveMode>{SaveFinished});
        // The headline is checked after the scores because the result is kept in memory and its
        // text appears in the dialog that the score message opens.
        table.Deliver(MSG_GAME_SCORE, ScoreBlock{});
        EXPECT_EQ(table.dialogs.shown.last(), c.headline);
    }
}

TEST_F(GameFlowTest, LossOnTimeWithAnEmptyLoserSeatNamesTheWinner) {
    // Seat 1 is the loser of the result below. Without a player there, the text for a loss on time
    // has no name to use, so the headline falls back to the winner in seat 0.
    t.seats.players.erase(1);
    t.Deliver(MSG_GAME_RESULT, ResultRecord{0, 1, 0, 7});
    EXPECT_EQ(t.flow.LastResult(), (ResultMemory{0, 1, 7}));
    t.Deliver(MSG_GAME_SCORE, ScoreBlock{});
    EXPECT_EQ(t.dialogs.shown.last(), "result:小明[ming]胜利！");
}

TEST_F(GameFlowTest, OfflineResultShowsItsTextAndStartsTheNextGame) {
    t.context().OfflineReview = true;
    t.BeginGame();
    t.Pump();
    // The messages from the start of the game are dropped so that front() below is the first one
    // caused by the result. pumpedSent goes back to 0 with the list, so that the two agree at the
    // next Pump.
    t.outgoing.sent.clear();
    t.pumpedSent = 0;
    t.Deliver(MSG_GAME_RESULT, ResultRecord{0, 1, 1, 8});
    // The table starts the next game by sending itself a reset, which takes effect in the Pump
    // below.
    EXPECT_EQ(t.outgoing.SentTypes().front(), MSG_TABLE_RESET);
    ASSERT_EQ(t.env.prompter().prompts().size(), 1u);
    // Offline the text comes through the message prompter at once, without waiting for a score
    // message.
    EXPECT_EQ(t.env.prompter().prompts()[0].text, "小明[ming]中途认输！");
    EXPECT_EQ(t.env.prompter().prompts()[0].title, "皮肤标题");
    t.Pump();
    EXPECT_EQ(t.context().TableState, TableState::kReady); // the looped-back reset and its answer
}

TEST_F(GameFlowTest, OfflineDrawOfferEndsTheGameWithoutAWinner) {
    t.context().OfflineReview = true;
    t.BeginGame();
    t.Pump();
    t.Deliver(MSG_DRAW_OFFER, DrawOffer{0, 3, 0});
    t.Pump();
    EXPECT_TRUE(t.env.prompter().prompts().empty());
    // Here -1 stands for no winner, since 0 and 1 are both real seats.
    EXPECT_EQ(t.flow.LastResult().winnerSeat, -1);
    EXPECT_EQ(t.context().TableState, TableState::kReady); // reset for the next game, the reviewer present
    EXPECT_TRUE(t.dialogs.shown.isEmpty());
}

TEST_F(GameFlowTest, AgreedAdjournmentSavesAndWaits) {
    t.BeginGame();
    // The third field is the answer: 0 leaves the game running and unsaved, 1 in the second reply
    // saves and stops it.
    t.Deliver(MSG_ADJOURN_REPLY, AdjournReply{1, 3, 0, 0});
    EXPECT_TRUE(t.tablePort.saves.empty());
    EXPECT_EQ(t.context().TableState, TableState::kPlaying);
    t.Deliver(MSG_ADJOURN_REPLY, AdjournReply{1, 3, 1, 0});
    EXPECT_EQ(t.tablePort.saves, std::vector<SaveMode>{SaveAdjourned});
    EXPECT_EQ(t.context().TableState, TableState::kWaiting);
}

// A resume request for the two players of the table with three moves.
ResumeRequest Request(std::int16_t requester, int moves, FlowTable& source) {
    ResumeRequest r;
    r.header.requesterSeat = requester;
    // The users are listed in the reverse of their seats at the receiving table, so they have to
    // be matched by id. User 1002 sits in seat 1 and gets side 0, and because side 0 moves first,
    // seat 1 becomes the first mover.
    r.header.userId = {1002, 1001};
    r.header.side = {0, 1}; // seat 1's user now plays side 0
    r.header.firstMoveSide = 0;
    r.header.TotalTime = 600;
    r.header.MoveTime = 60;
    r.header.MoveAllowance = 3;
    r.header.takeBackCount = {2, 1};
    // The moves are played on a real table because the receiving one checks a move before applying
    // it and would refuse invented ones.
    source.BeginGame();
    for (int i = 0; i < moves; ++i) {
        r.moves.push_back(source.Relay());
    }
    r.header.moveCount = static_cast<std::int16_t>(moves);
    return r;
}

TEST_F(GameFlowTest, TwoResumeRequestsInARowResumeTheSecond) {
    FlowTable source;
    const ResumeRequest first = Request(1, 1, source);
    // The requests come from separate tables, so source2 ends in exactly the position that the
    // resumed game must reach.
    FlowTable source2;
    const ResumeRequest second = Request(1, 3, source2);
    t.Deliver(MSG_RESUME_REQUEST, *first.Encode());
    t.Deliver(MSG_RESUME_REQUEST, *second.Encode());
    EXPECT_EQ(t.dialogs.shown.size(), 2);
    EXPECT_EQ(t.dialogs.shown[0], "resume:小红[1][me:0]请求续盘，你同意么？");

    t.Deliver(MSG_RESUME_REPLY, ResumeReply{0, 1});
    EXPECT_EQ(t.context().TableState, TableState::kPlaying);
    EXPECT_EQ(t.context().TakeBackCount, 2);
    EXPECT_EQ(t.seats.firstMoveSeat, 1);
    EXPECT_EQ(t.seats.players[1].side, 0);
    EXPECT_EQ(t.tablePort.clock, (std::array<std::int16_t, 3>{600, 60, 3}));
    // The three moves of the second request are posted, not applied inside the reply; the first
    // request's single move must not be among them.
    EXPECT_EQ(t.outgoing.posted.size(), 3u);
    t.Pump();
    EXPECT_EQ(t.diagram.Current(), source2.diagram.Current());
    // Seat 1 moves first, so the three moves belong to seats 1, 0 and 1, and seat 0 is next.
    EXPECT_EQ(t.seats.seatToMove, 0);
    for (const Sent& s : t.outgoing.sent) {
        EXPECT_NE(s.type, MSG_GAME_RESULT); // no end check while replaying
    }
}

TEST_F(GameFlowTest, OwnResumeRequestShowsNoDialogButReplacesThePendingRecord) {
    FlowTable source;
    t.Deliver(MSG_RESUME_REQUEST, *Request(0, 2, source).Encode());
    EXPECT_TRUE(t.dialogs.shown.isEmpty());
    ASSERT_TRUE(t.model.PendingResume());
    // The requester gets no dialog, but the record must still be stored, because the other
    // player's agreement will start the game from it.
    EXPECT_EQ(t.model.PendingResume()->moves.size(), 2u);
}

TEST_F(GameFlowTest, FailedResumptionsLeaveTheTableAsItWas) {
    struct Case {
        std::uint32_t secondUser;
        std::int16_t firstMoveSide;
        const char* text;
    };
    // The first row replaces user 1001 with someone who is not at the table; the second gives a
    // first side of 2, where the sides are 0 and 1.
    for (const Case& c : {Case{9999, 0, "用户不正确，续盘失败！"}, Case{1001, 2, "续盘失败！"}}) {
        FlowTable table;
        FlowTable source;
        ResumeRequest r = Request(1, 2, source);
        r.header.userId[1] = c.secondUser;
        r.header.firstMoveSide = c.firstMoveSide;
        // The request carries the counts 2 and 1, so a 7 that survives shows that nothing was
        // copied before the checks failed.
        test::TableSetUp(table.context()).TakeBackCount(7);
        table.Deliver(MSG_RESUME_REQUEST, *r.Encode());
        table.Deliver(MSG_RESUME_REPLY, ResumeReply{0, 1});
        const auto& prompts = table.env.prompter().prompts();
        ASSERT_EQ(prompts.size(), 1u);
        EXPECT_EQ(prompts[0].text, QString::fromUtf8(c.text));
        EXPECT_EQ(prompts[0].icon, platform::MessageIcon::Error);
        EXPECT_EQ(table.context().TableState, TableState::kWaiting);
        EXPECT_EQ(table.context().TakeBackCount, 7);
        // The request would have given seat 1 side 0, so the unchanged 1 shows that no sides were
        // assigned.
        EXPECT_EQ(table.seats.players[1].side, 1);
        EXPECT_TRUE(table.outgoing.posted.empty());
    }
}

TEST_F(GameFlowTest, ResumeAnswersWithoutAPendingRecordOrRefused) {
    // Seat 1 agrees although no request is pending, so there is no record to start from and the
    // board must not be reset.
    t.Deliver(MSG_RESUME_REPLY, ResumeReply{1, 1});
    EXPECT_EQ(t.context().TableState, TableState::kWaiting);
    EXPECT_EQ(t.board.resets, 0);
    t.Deliver(MSG_RESUME_REPLY, ResumeReply{0, 0}); // our own refusal
    t.Deliver(MSG_RESUME_REPLY, ResumeReply{1, 0});
    EXPECT_EQ(t.dialogs.shown, QStringList{"info:别人不同意你的续盘请求！"});
}

TEST_F(GameFlowTest, ResumeWithoutMovesStopsAfterTheClockSettings) {
    FlowTable source;
    t.Deliver(MSG_RESUME_REQUEST, *Request(1, 0, source).Encode());
    t.Deliver(MSG_RESUME_REPLY, ResumeReply{0, 1});
    EXPECT_EQ(t.context().TableState, TableState::kPlaying);
    EXPECT_EQ(t.board.resets, 1);
    EXPECT_EQ(t.tablePort.clock[0], 600);
    // With no moves there is nothing to replay, yet the game counts as playing and the clock has
    // its settings.
    EXPECT_TRUE(t.outgoing.posted.empty());
}

TEST_F(GameFlowTest, RestoreAfterReconnectionReplaysTheMoves) {
    FlowTable source;
    source.BeginGame();
    std::vector<std::uint8_t> moves;
    for (int i = 0; i < 4; ++i) {
        // The move records are joined end to end in one body, and the table has to split it again.
        const auto b = Bytes(MoveWireRecord{source.Relay()});
        moves.insert(moves.end(), b.begin(), b.end());
    }
    t.Deliver(MSG_RESTORE_BEGIN, std::vector<std::uint8_t>(40));
    EXPECT_EQ(t.context().RestorePhase, 2);
    EXPECT_EQ(t.outgoing.SentTypes(), std::vector<MessageType>{MSG_RESET_ACK});
    RestoreState state;
    state.firstMoveSeat = 0;
    state.TakeBackLimit = 3;
    state.TotalTime = 900;
    state.moveCount = 4;
    t.Deliver(MSG_RESTORE_TABLE, state);
    EXPECT_EQ(t.context().TableState, TableState::kPlaying);
    EXPECT_EQ(t.context().TakeBackLimit, 3);
    EXPECT_EQ(t.tablePort.clock[0], 900);
    t.Deliver(MSG_RESTORE_MOVES, moves);
    // The replayed moves are applied here, before the lock is set. In the other order the
    // opponent's moves would release it, and the check below would say nothing about the end
    // message.
    t.Pump();
    t.flow.SetMoveLock(true);
    t.Deliver(MSG_RESTORE_END, std::vector<std::uint8_t>{});
    EXPECT_FALSE(t.flow.MoveLock());
    EXPECT_EQ(t.context().RestorePhase, 1);
    EXPECT_EQ(t.diagram.Current(), source.diagram.Current());
    // Four moves from seat 0 bring the turn back to seat 0.
    EXPECT_EQ(t.seats.seatToMove, 0);
    // the button panel leaves only save and record
    EXPECT_EQ(t.buttons.enabled, (std::set<int>{107, 118}));
}

TEST_F(GameFlowTest, RestoreKeepsTheReceivedCounterAndReplaysSilentlyUpToTheLastMove) {
    FlowTable source;
    source.BeginGame();
    std::vector<std::uint8_t> moves;
    for (int i = 0; i < 4; ++i) {
        const auto b = Bytes(MoveWireRecord{source.Relay()});
        moves.insert(moves.end(), b.begin(), b.end());
    }
    RestoreState state;
    state.firstMoveSeat = 0;
    state.moveCount = 4;
    // A fresh table: the first three replayed moves are silent, the last one is heard.
    t.Deliver(MSG_RESTORE_TABLE, state);
    t.Deliver(MSG_RESTORE_MOVES, moves);
    t.Pump();
    EXPECT_EQ(t.env.sound().played(), std::vector<int>{501});
    EXPECT_EQ(t.flow.Applier().ReceivedMoves(), 4);

    // A table that had counted two moves before the link broke keeps counting from there.
    FlowTable counted;
    counted.BeginGame();
    counted.Relay();
    counted.Relay();
    counted.Deliver(MSG_RESTORE_TABLE, state);
    // The restore starts the position afresh but leaves the received counter at 2; the four
    // replayed moves then bring it to 6, where the fresh table above reached 4.
    EXPECT_EQ(counted.flow.Applier().ReceivedMoves(), 2);
    counted.Deliver(MSG_RESTORE_MOVES, moves);
    counted.Pump();
    EXPECT_EQ(counted.flow.Applier().ReceivedMoves(), 6);
}

TEST_F(GameFlowTest, OfflineReviewRaisesTheMoveNumberAfterTheOtherSidesMove) {
    t.context().OfflineReview = true;
    t.BeginGame();
    const int start = t.diagram.GetMoveNumber();
    t.Relay(); // side 0, the local side
    // This is the reverse of the online game, where the number rises after the local side's move.
    EXPECT_EQ(t.diagram.GetMoveNumber(), start);
    t.Relay(); // side 1
    EXPECT_EQ(t.diagram.GetMoveNumber(), start + 1);
}

TEST_F(GameFlowTest, NoSwapAnswerInOfflineReviewAndNoDrawAnswerForAWatcher) {
    t.context().OfflineReview = true;
    t.Deliver(MSG_SWAP_REQUEST, SwapRequest{1, 0});
    EXPECT_TRUE(t.dialogs.shown.isEmpty());

    // A separate table is used because the first is now offline, which could hide the dialog for a
    // different reason.
    FlowTable watcher;
    watcher.context().WatchMode = WatchMode::kWatcher;
    watcher.BeginGame();
    watcher.Deliver(MSG_DRAW_OFFER, DrawOffer{1, 3, 0});
    EXPECT_TRUE(watcher.dialogs.shown.isEmpty());
}

// A restore that brings no game back (662) keeps the board as it was; when the table was still playing,
// the game it showed is over.
TEST_F(GameFlowTest, ARestoreWithoutAGameKeepsTheBoardAndEndsTheGameShown) {
    t.BeginGame();
    t.Relay();
    t.Relay();
    // This is a copy, taken so that the list can be compared after the restore.
    const auto moves = t.diagram.Moves();
    t.Deliver(MSG_RESTORE_IDLE, RestoreSettings{0, 0, 1800, 60, 10, 3, 0, 0, 0});
    EXPECT_EQ(t.context().RestorePhase, 2);
    EXPECT_EQ(t.context().TableState, TableState::kGameOver);
    EXPECT_EQ(t.diagram.Moves(), moves);

    // The second pass starts from a table that is not playing; the same message must then leave
    // the state alone, since there is no shown game to end.
    test::TableSetUp(t.context()).State(TableState::kReady);
    t.Deliver(MSG_RESTORE_IDLE, RestoreSettings{0, 0, 1800, 60, 10, 3, 0, 0, 0});
    EXPECT_EQ(t.context().TableState, TableState::kReady);
}

} // namespace
} // namespace tavlero::test
