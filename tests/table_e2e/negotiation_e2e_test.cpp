// The negotiations of a game at a real server with the bot answering: colour swap, take-back and draw,
// each agreed and refused, with a watcher at the table.

#include "table/button_ids.h"
#include "table/dialog_result.h"
#include "table/negotiation_dialog.h"
#include "tests/table_e2e/e2e_fixture.h"

namespace tavlero::test {
namespace {

// The request dialog the button opened, answered with its first button (确定).
template <class D> void Confirm(TableClient& client) {
    // The ASSERTs here only leave this helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE to
    // stop the test too. RequestMode tells the dialog of the player who asks from the one in which
    // he would answer.
    D* dialog = client.WaitFor<D>();
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(dialog->RequestMode());
    client.Click(*dialog->Buttons()[0]);
}

// Reads the information dialogs open at the moment of the call, so a notice left open is found
// again by the next call.
QStringList Notices(TableClient& client) {
    QStringList out;
    for (CDialogInformation* d : client.Open<CDialogInformation>()) {
        out << d->ShownText();
    }
    return out;
}

TEST_F(TableE2e, ColourSwapAgreedAndRefused) {
    for (const bool agree : {true, false}) {
        SCOPED_TRACE(agree ? "agreed" : "refused");
        if (!agree) { // a fresh table for the second case
            // Googletest runs SetUp and TearDown once around the whole body, so the loop runs them
            // itself between its two cases.
            TearDown();
            SetUp();
        }
        ASSERT_NO_FATAL_FAILURE(SeatBot({"--swaps", agree ? "accept" : "refuse"}));
        ASSERT_NO_FATAL_FAILURE(Watch());
        client->Connect(port);
        ASSERT_TRUE(client->Until([&] { return client->Buttons().IsButtonEnabled(button::kSwap); }));
        client->PressButton(button::kSwap);
        ASSERT_NO_FATAL_FAILURE(Confirm<CDialogExchange>(*client));
        // The first mover changes with the answer, not with the request, so the seats are read
        // only after the reply is in.
        ASSERT_TRUE(client->Until([&] { return client->Inbox().Has(MSG_SWAP_REPLY); }));
        const SeatsPort& seats = client->Ports().Seats();
        if (agree) {
            // The local player at kMing.seat moves first unless the swap is agreed; then he has
            // side 1, the side that moves second.
            EXPECT_EQ(seats.FirstMoveSeat(), kHong.seat);
            EXPECT_EQ(seats.LocalSide(), 1);
            EXPECT_TRUE(Notices(*client).isEmpty()) << "a player is not told of the swap he asked for";
        } else {
            EXPECT_EQ(seats.FirstMoveSeat(), kMing.seat);
            EXPECT_EQ(Notices(*client), QStringList{"对方不同意交换！"});
        }
        // The game begins with the first mover the swap left: the bot opens at once, or the client is
        // to move.
        client->PressButton(button::kStart);
        if (agree) {
            ASSERT_TRUE(client->Until([&] { return client->Board().GetPosition().GetMoveCount() == 1; }));
            EXPECT_TRUE(client->MyTurn());
        } else {
            ASSERT_TRUE(client->Until([&] { return client->MyTurn(); }));
            EXPECT_EQ(client->Board().GetPosition().GetMoveCount(), 0);
        }
        ASSERT_TRUE(watcher->Expect(MSG_GAME_BEGIN));
        const WatcherView seen = ReplayForWatcher();
        // The watcher hears of a swap only when it was agreed; a refusal stays between the
        // players.
        EXPECT_EQ(seen.shown.contains("info:双方交换执子色！"), agree);
        EXPECT_FALSE(seen.shown.contains("info:对方不同意交换！"));
    }
}

TEST_F(TableE2e, TakeBackAgreedIsFollowedByTheWatcher) {
    ASSERT_NO_FATAL_FAILURE(SeatBot({"--takebacks", "accept"}));
    ASSERT_NO_FATAL_FAILURE(Watch());
    ASSERT_NO_FATAL_FAILURE(ConnectAndStart());
    ASSERT_NO_FATAL_FAILURE(PlayWithBot(3));
    // A copy, because the take-back shortens the position's own list. Three rounds with the bot
    // make 3 x 2 = 6 moves.
    const std::vector<MoveRecord> before = client->Board().GetPosition().Moves();
    ASSERT_EQ(before.size(), 6u);
    ASSERT_TRUE(client->Buttons().IsButtonEnabled(button::kTakeBack)) << "悔棋 from move 4";
    client->PressButton(button::kTakeBack);
    ASSERT_NO_FATAL_FAILURE(Confirm<CDialogBackPace>(*client));
    // TakeBackCount counts requests, not agreements: it is checked before the answer is waited
    // for, and refused requests raise it as well.
    EXPECT_EQ(client->Context().TakeBackCount, 1);
    // One move of each side goes, 6 - 2 = 4, so the local player has the turn again and the first
    // four moves must be unchanged.
    ASSERT_TRUE(client->Until([&] { return client->Board().GetPosition().GetMoveCount() == 4; }));
    const std::vector<MoveRecord> after(before.begin(), before.begin() + 4);
    EXPECT_EQ(client->Board().GetPosition().Moves(), after);
    EXPECT_TRUE(client->MyTurn());

    // The game goes on in step with the server: the next move is taken and answered.
    ASSERT_NO_FATAL_FAILURE(PlayWithBot(1));
    ASSERT_EQ(client->Board().GetPosition().GetMoveCount(), 6);
    ASSERT_TRUE(watcher->Expect(MSG_TAKEBACK_REPLY));
    // Moves taken back stay among the received messages: 6 before the take-back and 2 after it
    // make 8, while the replayed game ends with 6 - 2 + 2 = 6. Without this wait the replay could
    // miss the last moves.
    ASSERT_TRUE(client->Until([&] {
        int moves = 0;
        for (const ServerMessage& m : watcher->Received()) {
            moves += m.type == MSG_MOVE;
        }
        return moves == 8;
    }));
    EXPECT_EQ(ReplayForWatcher().moves, client->Board().GetPosition().Moves());
}

TEST_F(TableE2e, TakeBackRefusedThenOverTheLimit) {
    ASSERT_NO_FATAL_FAILURE(SeatBot({"--takebacks", "refuse"}));
    ASSERT_NO_FATAL_FAILURE(ConnectAndStart());
    ASSERT_NO_FATAL_FAILURE(PlayWithBot(3));
    ASSERT_EQ(client->Context().TakeBackLimit, kE2eTakeBackLimit);
    // Up to the limit and one more: TakeBackCount equal to the limit still asks.
    for (int request = 1; request <= kE2eTakeBackLimit + 1; ++request) {
        client->PressButton(button::kTakeBack);
        ASSERT_NO_FATAL_FAILURE(Confirm<CDialogBackPace>(*client));
        ASSERT_TRUE(client->Until([&] { return Notices(*client).contains("对方不同意悔棋！"); }));
        // Closes the refusal, or the next round's wait would be met by this old notice.
        for (CDialogInformation* d : client->Open<CDialogInformation>()) {
            client->Click(*d->Buttons()[0]);
        }
        EXPECT_EQ(client->Context().TakeBackCount, request);
    }
    EXPECT_EQ(client->Board().GetPosition().GetMoveCount(), 6);
    // The count is now one above the limit, so the table turns the request down itself, with a
    // prompt in place of the request dialog.
    client->PressButton(button::kTakeBack);
    EXPECT_TRUE(client->Open<CDialogBackPace>().empty());
    ASSERT_FALSE(client->Prompter().prompts().empty());
    EXPECT_EQ(client->Prompter().prompts().back().dialogName, "CDialogVerify");
    EXPECT_EQ(client->Prompter().prompts().back().text, QString::fromUtf8(kTakeBackLimitText));
}

TEST_F(TableE2e, DrawAgreedShowsNoHeadlineAndRefusedIsTold) {
    for (const bool agree : {true, false}) {
        SCOPED_TRACE(agree ? "agreed" : "refused");
        if (!agree) { // a fresh table for the second case
            TearDown();
            SetUp();
        }
        ASSERT_NO_FATAL_FAILURE(SeatBot({"--draw-after", agree ? "0" : "-1"}));
        ASSERT_NO_FATAL_FAILURE(ConnectAndStart());
        ASSERT_NO_FATAL_FAILURE(PlayWithBot(3));
        ASSERT_TRUE(client->Buttons().IsButtonEnabled(button::kDraw));
        client->PressButton(button::kDraw);
        ASSERT_NO_FATAL_FAILURE(Confirm<CDialogPeace>(*client));
        if (agree) {
            CDialogResult* result = client->WaitFor<CDialogResult>();
            ASSERT_NE(result, nullptr);
            EXPECT_EQ(result->Headline(), "");
            // Both players get the same row for a draw: the first value, 1 for a winner and -1 for
            // a loser, stays 0.
            EXPECT_EQ(result->Rows()[0].values, (std::array<std::int32_t, 5>{0, 0, 0, 0, 1}));
            EXPECT_EQ(result->Rows()[1].values, (std::array<std::int32_t, 5>{0, 0, 0, 0, 1}));
            EXPECT_FALSE(client->Inbox().Has(MSG_GAME_RESULT)) << "an agreed draw ends with the scores alone";
        } else {
            ASSERT_TRUE(client->Until([&] { return Notices(*client).contains("对方不同意和棋！"); }));
            EXPECT_EQ(client->Context().TableState, TableState::kPlaying);
            ASSERT_NO_FATAL_FAILURE(PlayWithBot(1)); // and the game goes on
        }
    }
}

} // namespace
} // namespace tavlero::test
