// A reconnection changes nothing the player sees: the server drops the table's line, the table's
// watchdog logs in again, and after the restore the table is as it was before.
#include "players/game_clock.h"
#include "protocol/connection/frame_connection.h"
#include "table/button_ids.h"
#include "tests/table_e2e/e2e_fixture.h"

#include <map>

namespace tavlero::test {
namespace {

using Buttons = std::map<int, bool>;

Buttons ButtonStates(TableClient& client) {
    Buttons out;
    for (int id : {button::kStart, button::kSwap, button::kTakeBack, button::kResign, button::kDraw,
                   button::kSave, button::kRecord, button::kLoad}) {
        out[id] = client.Buttons().IsButtonEnabled(id);
    }
    return out;
}

int Count(const InboxWindow& inbox, MessageType type) {
    return static_cast<int>(std::count(inbox.types.begin(), inbox.types.end(), type));
}

class ReconnectE2e : public TableE2e {
protected:
    // The server drops the line; the table logs in again after its silence limit and is restored.
    void Reconnect() {
        const int restores = Count(client->Inbox(), MSG_RESTORE_END);
        ASSERT_NO_FATAL_FAILURE(DropAtServer());
        client->Advance(CFrameConnection::kSilenceMs);
        ASSERT_TRUE(client->Until([&] { return Count(client->Inbox(), MSG_RESTORE_END) > restores; }))
            << "no restore";
        ASSERT_TRUE(client->Until([&] { return client->Context().RestorePhase == 1; }));
        EXPECT_EQ(Logins(), 2);
    }
};

// The other player pressed "开始" before the line went: after the restore the table still knows it, and
// when the local player starts, the game's buttons are the game's.
TEST_F(ReconnectE2e, BeforeTheStart) {
    ASSERT_NO_FATAL_FAILURE(SeatPeer());
    client->Connect(port);
    ASSERT_TRUE(peer->Expect(MSG_TABLE_RESET));
    peer->SendRecord(MSG_RESET_ACK, ResetAck{kHong.seat, 1});
    ASSERT_TRUE(peer->Expect(MSG_GAME_SETTINGS));
    peer->SendRecord(MSG_START, StartRequest{kHong.seat, 1});
    ASSERT_TRUE(client->Until([&] { return client->Inbox().Has(MSG_START); }));
    const Buttons before = ButtonStates(*client);
    EXPECT_TRUE(before.at(button::kStart));

    ASSERT_NO_FATAL_FAILURE(Reconnect());
    ASSERT_TRUE(client->Until([&] { return Count(client->Inbox(), MSG_START) == 2; }))
        << "the other player's start was not told again";
    EXPECT_EQ(ButtonStates(*client), before);

    client->PressButton(button::kStart);
    ASSERT_TRUE(client->Until([&] { return client->Context().TableState == TableState::kPlaying; }));
    ASSERT_TRUE(client->Until([&] { return !client->Buttons().IsButtonEnabled(button::kSwap); }));
    EXPECT_TRUE(client->Buttons().IsButtonEnabled(button::kSave));
    EXPECT_TRUE(client->Buttons().IsButtonEnabled(button::kRecord));
    EXPECT_FALSE(client->Buttons().IsButtonEnabled(button::kStart));
}

// Mid-game, with the other player to move: the moves, the turn, the buttons and the charged times of
// both players are the same after the restore.
TEST_F(ReconnectE2e, MidGame) {
    ASSERT_NO_FATAL_FAILURE(SeatPeer());
    ASSERT_NO_FATAL_FAILURE(ConnectAndStart());
    ASSERT_NO_FATAL_FAILURE(PlayWithPeer(4));
    ASSERT_TRUE(client->PlayMove());
    ASSERT_TRUE(peer->WaitForMoves(9));
    ASSERT_TRUE(client->Until([&] { return client->Board().GetPosition().GetMoveCount() == 9; }));
    const auto moves = client->Board().GetPosition().Moves();
    const Buttons buttons = ButtonStates(*client);
    const GameClock& clock = client->Model().Clock();
    const std::int16_t usedTop = clock.Top().usedTime;
    const std::int16_t usedBottom = clock.Bottom().usedTime;
    const int remainingBottom = clock.RemainingTotal(clock.Bottom());
    EXPECT_FALSE(client->MyTurn());

    ASSERT_NO_FATAL_FAILURE(Reconnect());
    EXPECT_EQ(client->Board().GetPosition().Moves(), moves);
    EXPECT_EQ(ButtonStates(*client), buttons);
    EXPECT_FALSE(client->MyTurn());
    EXPECT_EQ(client->Context().TableState, TableState::kPlaying);
    // The server measured next to nothing of the move in progress (its time is not the table's virtual
    // time): what was charged before is charged again, no more.
    EXPECT_EQ(clock.Bottom().usedTime, usedBottom);
    EXPECT_LE(clock.Top().usedTime - usedTop, 1);
    EXPECT_EQ(clock.RemainingTotal(clock.Bottom()), remainingBottom);

    PeerMoves();
    ASSERT_TRUE(client->Until([&] { return client->MyTurn(); }));
    ASSERT_TRUE(client->PlayMove());
    ASSERT_TRUE(peer->WaitForMoves(11));
}

} // namespace
} // namespace tavlero::test
