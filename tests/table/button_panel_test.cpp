// Which buttons are enabled when, and what the buttons do.

#include "model/pending_resume.h"
#include "platform/table_context.h"
#include "protocol/connection_records.h"
#include "table/button_ids.h"
#include "tests/support/table_fakes.h"
#include "tests/support/table_setup.h"

#include <gtest/gtest.h>

namespace tavlero::test {
namespace {

using Ids = std::set<int>;

class ButtonPanelTest : public ::testing::Test {
protected:
    FlowTable t;
};

// Follows the buttons from the reset to the first move: nothing until both seats have answered,
// then start and swap, then swap alone once we have started, and save and record when both seats
// have.
TEST_F(ButtonPanelTest, EverythingWaitsForBothSeatsThenStartAndSwap) {
    EXPECT_TRUE(t.buttons.enabled.empty());
    t.Deliver(MSG_TABLE_RESET, TableReset{});
    // The other seat answers first here, so the table must go on waiting until ours has answered
    // too, whatever the order.
    t.Deliver(MSG_RESET_ACK, ResetAck{1, 1});
    EXPECT_TRUE(t.buttons.enabled.empty());
    EXPECT_EQ(t.context().TableState, TableState::kWaiting);
    t.Deliver(MSG_RESET_ACK, ResetAck{0, 1});
    EXPECT_EQ(t.context().TableState, TableState::kReady);
    EXPECT_EQ(t.buttons.enabled, (Ids{button::kSwap, button::kStart}));

    t.panel.OnCommand(button::kStart);
    EXPECT_EQ(t.outgoing.sent.back().type, MSG_START);
    EXPECT_EQ(t.outgoing.sent.back().body, Bytes(StartRequest{0, 1}));
    EXPECT_EQ(t.diagram.History().size(), 1u); // the starting position is set at once
    t.Deliver(MSG_START, StartRequest{0, 1});
    EXPECT_EQ(t.buttons.enabled, (Ids{button::kSwap}));
    t.Deliver(MSG_START, StartRequest{1, 1});
    EXPECT_EQ(t.buttons.enabled, (Ids{button::kSave, button::kRecord}));
}

// One settings record reaches the context, the seats and the clock. With first mover seat 1, that
// seat gets side 0 and the turn; the clock receives total time, move time and allowance in that
// order.
TEST_F(ButtonPanelTest, SettingsFixFirstMoverSidesClockAndLimit) {
    GameSettings s;
    s.firstMoveSeat = 1;
    s.TakeBackLimit = 2;
    s.TotalTime = 1200;
    s.MoveTime = 30;
    s.MoveAllowance = 5;
    t.Deliver(MSG_GAME_SETTINGS, s);
    EXPECT_EQ(t.context().TakeBackLimit, 2);
    EXPECT_EQ(t.seats.firstMoveSeat, 1);
    EXPECT_EQ(t.seats.seatToMove, 1);
    EXPECT_EQ(t.seats.players[1].side, 0);
    EXPECT_EQ(t.tablePort.clock, (std::array<std::int16_t, 3>{1200, 30, 5}));
}

TEST_F(ButtonPanelTest, NegotiationButtonsFollowTheMoveNumberAndTheTurn) {
    t.BeginGame();
    struct Seen {
        int move;
        bool takeBackAndDraw, resign;
    };
    std::vector<Seen> seen;
    // The states are collected first and judged in the second loop. Take-back and draw are
    // compared here at each step, so one flag can stand for both.
    for (int i = 1; i <= 12; ++i) {
        t.Relay();
        seen.push_back({i, t.buttons.enabled.count(button::kTakeBack) == 1,
                        t.buttons.enabled.count(button::kResign) == 1});
        EXPECT_EQ(t.buttons.enabled.count(button::kTakeBack), t.buttons.enabled.count(button::kDraw));
    }
    // We are seat 0 with side 0: our move number rises with each of our moves, so after half-move k it
    // is k/2 + 1 rounded down; the opponent's move gives us the turn.
    for (const Seen& s : seen) {
        // Integer division: half-move 5 gives 6 / 2 + 1 = 4, but the turn is the opponent's, so
        // take-back and draw first come on at half-move 6 and then at 8, 10 and 12. Resign does
        // not depend on the turn and comes on at 9, where 10 / 2 + 1 = 6, and stays on.
        const int moveNumber = (s.move + 1) / 2 + 1;
        const bool ourTurn = s.move % 2 == 0;
        EXPECT_EQ(s.takeBackAndDraw, moveNumber > 3 && ourTurn) << s.move;
        EXPECT_EQ(s.resign, moveNumber > 5) << s.move;
    }
    EXPECT_FALSE(t.buttons.enabled.count(button::kGuess));
}

TEST_F(ButtonPanelTest, TakeBackLimitAndTooFewMoves) {
    t.BeginGame();
    // Limit and count are set by hand, so the outcome does not depend on how many take-backs were
    // really agreed.
    test::TableSetUp(t.context()).TakeBackLimit(1);
    test::TableSetUp(t.context()).TakeBackCount(0);
    t.panel.OnCommand(button::kTakeBack); // no move yet
    EXPECT_TRUE(t.dialogs.shown.isEmpty());
    // One move by each side, so that there is a move to take back; before that the command stays
    // silent, without even a message.
    t.Relay();
    t.Relay();
    test::TableSetUp(t.context()).TakeBackCount(1); // equal to the limit: still allowed
    t.panel.OnCommand(button::kTakeBack);
    EXPECT_EQ(t.dialogs.shown, QStringList{"request:takeback"});
    // Two is above the limit of one, so the player is told instead of being offered the request.
    test::TableSetUp(t.context()).TakeBackCount(2);
    t.panel.OnCommand(button::kTakeBack);
    EXPECT_EQ(t.dialogs.shown.last(), "verify:您已经超过了允许悔棋的最大次数，不能再悔棋了！");
}

// The same command twice: No must leave nothing sent, and Yes must send exactly one result. The
// answer is scripted before each command because the box is answered while the command runs.
TEST_F(ButtonPanelTest, ResignAsksAndSendsTheResultOnYes) {
    t.seats.localSeat = 1;
    t.env.prompter().answerBox(platform::Answer::No);
    t.panel.OnCommand(button::kResign);
    EXPECT_TRUE(t.outgoing.sent.empty());
    t.env.prompter().answerBox(platform::Answer::Yes);
    t.panel.OnCommand(button::kResign);
    ASSERT_EQ(t.outgoing.sent.size(), 1u);
    EXPECT_EQ(t.outgoing.sent[0].type, MSG_GAME_RESULT);
    EXPECT_EQ(t.outgoing.sent[0].body, Bytes(ResultRecord{1, 1, 0, 8}));
    // The first prompt is the one answered with No; both commands ask before they act.
    const auto& p = t.env.prompter().prompts()[0];
    EXPECT_EQ(p.text, "您确定要认输么？");
    EXPECT_EQ(p.title, "国际跳棋");
    EXPECT_EQ(p.buttons, platform::MessageButtons::YesNo);
}

// Commands are given straight to the panel with no button enabled, and swap, draw and save still
// act: the enabling guards the clicks, not OnCommand().
TEST_F(ButtonPanelTest, OtherCommandsAndTheRestorePhase) {
    t.panel.OnCommand(button::kSwap);
    t.panel.OnCommand(button::kDraw);
    t.panel.OnCommand(button::kRecord);
    t.panel.OnCommand(button::kSave);
    t.panel.OnCommand(button::kGuess);
    t.panel.OnCommand(button::kLoad); // online: nothing
    EXPECT_EQ(t.dialogs.shown, (QStringList{"request:swap", "request:draw"}));
    EXPECT_EQ(t.tablePort.saves, std::vector<SaveMode>{SaveAs});
    EXPECT_TRUE(t.env.prompter().prompts().empty());

    // In this phase swap and start are turned away inside the command itself. The dialog list is
    // not cleared, so a size of 2 means that nothing was added.
    test::TableSetUp(t.context()).RestorePhase(2);
    t.panel.OnCommand(button::kSwap);
    t.panel.OnCommand(button::kStart);
    EXPECT_EQ(t.dialogs.shown.size(), 2);
    EXPECT_TRUE(t.outgoing.sent.empty());
}

// Our own request, from seat 0, shows nothing. The last field of the other two chooses the
// wording: 1 asks to save and leave the game, 0 to save and go on to the next one.
TEST_F(ButtonPanelTest, AdjournmentRequestAndAnswers) {
    t.Deliver(MSG_ADJOURN_REQUEST, AdjournRequest{0, 4, 1}); // ours
    t.Deliver(MSG_ADJOURN_REQUEST, AdjournRequest{1, 4, 1});
    t.Deliver(MSG_ADJOURN_REQUEST, AdjournRequest{1, 4, 0});
    EXPECT_EQ(t.dialogs.shown, (QStringList{"adjourn:对方请求封盘并退出游戏，你同意么？",
                                            "adjourn:对方请求封盘进入下一局，你同意么？"}));
    t.dialogs.shown.clear();
    // Puts a button in the set first, so that the refusal can be seen to empty it.
    t.buttons.enabled = {button::kSave};
    t.Deliver(MSG_ADJOURN_REPLY, AdjournReply{1, 4, 0, 0});
    EXPECT_EQ(t.dialogs.shown, QStringList{"info:对方不同意你的续盘退出请求！"});
    EXPECT_TRUE(t.buttons.enabled.empty());

    // A watcher is not asked about the request and is only told the result once the answer agrees.
    FlowTable watcher;
    watcher.context().WatchMode = WatchMode::kWatcher;
    watcher.Deliver(MSG_ADJOURN_REQUEST, AdjournRequest{1, 4, 1});
    watcher.Deliver(MSG_ADJOURN_REPLY, AdjournReply{1, 4, 1, 0});
    EXPECT_EQ(watcher.dialogs.shown, QStringList{"info:双方续盘保存，本局结束！"});
}

TEST_F(ButtonPanelTest, ResumeAnswerAndRestoreEnabling) {
    // A refused resume leaves swap alone; an accepted one replaces it with save.
    t.Deliver(MSG_RESUME_REPLY, ResumeReply{1, 0});
    EXPECT_EQ(t.buttons.enabled, Ids{button::kSwap});
    t.Deliver(MSG_RESUME_REPLY, ResumeReply{1, 1});
    EXPECT_EQ(t.buttons.enabled, Ids{button::kSave});
    RestoreSettings s;
    s.firstMoveSeat = 1;
    s.TakeBackLimit = 4;
    t.Deliver(MSG_RESTORE_IDLE, s);
    // Save, on since the accepted answer, is on together with swap and start. The restore record
    // also carries the take-back limit and the first mover, as the settings of a new game do.
    EXPECT_EQ(t.buttons.enabled, (Ids{button::kSave, button::kSwap, button::kStart}));
    EXPECT_EQ(t.context().TakeBackLimit, 4);
    EXPECT_EQ(t.seats.firstMoveSeat, 1);
}

// The table is already built when the mode is switched, so InitialState() has to be called to
// bring the offline buttons on.
class OfflineButtonsTest : public ::testing::Test {
protected:
    OfflineButtonsTest() {
        t.context().OfflineReview = true;
        t.panel.InitialState();
    }
    FlowTable t;
};

// With no opponent to wait for, one start command sends both the start and the beginning of the
// game, and Pump() brings them back to the table. After a single move take-back, draw and resign
// are all on, without the move numbers that online play waits for.
TEST_F(OfflineButtonsTest, ReviewerStartsAGameAlone) {
    EXPECT_EQ(t.buttons.enabled, (Ids{button::kStart, button::kLoad}));
    t.panel.OnCommand(button::kStart);
    EXPECT_EQ(t.outgoing.SentTypes(), (std::vector<MessageType>{MSG_START, MSG_GAME_BEGIN}));
    t.Pump();
    EXPECT_EQ(t.context().TableState, TableState::kPlaying);
    EXPECT_EQ(t.buttons.enabled, (Ids{button::kSave, button::kRecord}));
    t.Relay();
    EXPECT_EQ(t.buttons.enabled,
              (Ids{button::kTakeBack, button::kDraw, button::kResign, button::kSave, button::kRecord}));
}

TEST_F(OfflineButtonsTest, AgreedAdjournmentAndAConnectResultLetTheReviewerStartOrLoadAgain) {
    t.panel.OnCommand(button::kStart);
    t.Pump();
    t.Relay();
    ASSERT_FALSE(t.buttons.enabled.count(button::kStart));
    // The agreed answer saves the game and queues a reset. Start and load are on already before
    // Pump() delivers that reset, and start must still be on after it.
    t.Deliver(MSG_ADJOURN_REPLY, AdjournReply{1, 3, 1, 0});
    EXPECT_EQ(t.tablePort.saves, std::vector<SaveMode>{SaveAdjourned});
    EXPECT_EQ(t.outgoing.sent.back().type, MSG_TABLE_RESET) << "the review starts its next game itself";
    EXPECT_TRUE(t.buttons.enabled.count(button::kStart) && t.buttons.enabled.count(button::kLoad));
    t.Pump();
    EXPECT_TRUE(t.buttons.enabled.count(button::kStart)) << "the next game";

    // Emptied first, so that the buttons seen afterwards can only come from the connect result.
    t.buttons.DisableAll();
    t.Deliver(MSG_CONNECT_RESULT, ConnectResult{0, 1, 0, 1001});
    EXPECT_EQ(t.buttons.enabled, (Ids{button::kStart, button::kLoad}));
}

// Plays the given number of moves on the source table and notes each one, which leaves the source
// in the final position for the caller to compare with. Zero moves give a record of a game that
// began but has none.
GameRecord RecordOf(FlowTable& source, int moves) {
    GameRecord r;
    r.userIds = {5, 6}; // people not at the table
    r.sides = {0, 1};
    r.firstMoveSide = 0;
    r.totalTime = 300;
    source.BeginGame();
    for (int i = 0; i < moves; ++i) {
        r.moves.push_back(source.Relay(static_cast<std::size_t>(i)));
    }
    return r;
}

TEST_F(OfflineButtonsTest, LoadReplaysTheRecordWithThePeopleAtTheTable) {
    FlowTable source;
    // The test writes no file: the record to be loaded is set here, and the scripted path only has
    // to arrive at the loader. Both must be in place before the command.
    t.recordToLoad = RecordOf(source, 5);
    t.env.prompter().answerPath(QStringLiteral("/tmp/game.dra"));
    t.panel.OnCommand(button::kLoad);
    ASSERT_EQ(t.loadedPaths, std::vector<QString>{"/tmp/game.dra"});
    EXPECT_EQ(t.env.prompter().prompts()[0].fileName, "*.dra");
    t.Pump();
    EXPECT_EQ(t.context().TableState, TableState::kPlaying);
    EXPECT_EQ(t.diagram.Current(), source.diagram.Current());
    // The record names users 5 and 6, but the resumed game must belong to the two people sitting
    // here, 1001 and 1002.
    EXPECT_EQ(t.model.PendingResume()->userIds, (std::array<std::uint32_t, 2>{1001, 1002}));
}

TEST_F(OfflineButtonsTest, LoadOfARecordWithoutMovesChangesNothing) {
    FlowTable source;
    t.recordToLoad = RecordOf(source, 0);
    t.env.prompter().answerPath(QStringLiteral("/tmp/empty.dra"));
    t.panel.OnCommand(button::kLoad);
    t.Pump();
    // The first prompt is the one for the path, the second the message that there is nothing to
    // resume.
    ASSERT_EQ(t.env.prompter().prompts().size(), 2u);
    EXPECT_EQ(t.env.prompter().prompts()[1].text, "不存在走子纪录，不能续盘！");
    EXPECT_EQ(t.env.prompter().prompts()[1].title, "皮肤标题");
    EXPECT_FALSE(t.model.PendingResume());
    EXPECT_TRUE(t.outgoing.sent.empty());

    t.env.prompter().answerPath(std::nullopt); // cancelled
    t.panel.OnCommand(button::kLoad);
    // Still the one path from the first attempt: a cancelled choice never reaches the loader.
    EXPECT_EQ(t.loadedPaths.size(), 1u);
}

} // namespace
} // namespace tavlero::test
