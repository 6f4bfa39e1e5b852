// A reconnection changes nothing the player sees: the server drops the table's line, the table's
// watchdog logs in again, and after the restore the table is as it was before.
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

} // namespace
} // namespace tavlero::test
