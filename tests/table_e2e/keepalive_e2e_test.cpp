// A table whose player thinks for a long time keeps its connection: the line is never quiet long enough
// for the table's silence watchdog.
#include "protocol/connection/frame_connection.h"
#include "protocol/message_header.h"
#include "table/button_ids.h"
#include "tests/table_e2e/e2e_fixture.h"

namespace tavlero::test {
namespace {

int KeepAlivesSent(const WireRecorder& wire) {
    int count = 0;
    for (const auto& message : wire.Sent()) {
        count += message.size() >= kHeaderSize && (message[0] << 8 | message[1]) == MSG_KEEPALIVE;
    }
    return count;
}

TEST_F(TableE2e, FiftySecondsOfSilenceAtTheTableKeepTheConnection) {
    ASSERT_NO_FATAL_FAILURE(SeatPeer());
    client->Connect(port);
    ASSERT_TRUE(peer->Expect(MSG_TABLE_RESET));
    peer->SendRecord(MSG_RESET_ACK, ResetAck{kHong.seat, 1});
    ASSERT_TRUE(peer->Expect(MSG_GAME_SETTINGS));
    peer->SendRecord(MSG_START, StartRequest{kHong.seat, 1});
    ASSERT_TRUE(client->Until([&] { return client->Buttons().IsButtonEnabled(button::kStart); }));
    ASSERT_TRUE(client->Until([&] { return client->Inbox().Has(MSG_START); }));

    // The local player waits before pressing "开始": the table sends its keep-alive after 30 s and the
    // server's answer reaches it before its watchdog's 45 s are over.
    client->Advance(31000);
    EXPECT_GE(KeepAlivesSent(client->Wire()), 2); // the one after the handshake and this one
    ASSERT_TRUE(client->Until([&] { return client->Inbox().Has(MSG_KEEPALIVE); }))
        << "the server did not answer the keep-alive";
    client->Advance(20000);
    static_assert(31000 + 20000 > CFrameConnection::kSilenceMs);

    EXPECT_FALSE(client->Ports().Host().KeptNotices().contains("正在断线重连，请稍后……"));
    EXPECT_EQ(client->Context().ConnectionDown, 0);
    EXPECT_EQ(Logins(), 1);

    // And the table plays on the same connection.
    client->PressButton(button::kStart);
    ASSERT_TRUE(client->Until([&] { return client->Context().TableState == TableState::kPlaying; }));
    ASSERT_TRUE(client->PlayMove());
    ASSERT_TRUE(peer->WaitForMoves(1));
    EXPECT_EQ(Logins(), 1);
}

} // namespace
} // namespace tavlero::test
