// The server keeps every logged-in line from falling quiet, on virtual time: it answers each keep-alive
// and sends its own to a connection it has had nothing for.
#include "protocol/message_types.h"
#include "tests/server/server_fixture.h"

#include <gtest/gtest.h>

namespace tavlero::test {
namespace {

// Long enough for a message the server did send to have arrived.
constexpr int kNothingMs = 300;

class KeepAliveTest : public ServerFixture {};

TEST_F(KeepAliveTest, EachKeepAliveIsAnswered) {
    auto alice = Seat(kAlice, 0);
    alice->Clear();
    for (int i = 0; i < 2; ++i) {
        alice->Send(MSG_KEEPALIVE, {});
        const auto answer = alice->Expect(MSG_KEEPALIVE);
        ASSERT_TRUE(answer) << "keep-alive " << i << " had no answer";
        EXPECT_TRUE(answer->body.empty());
    }
}

TEST_F(KeepAliveTest, AQuietLineGetsTheServersOwnKeepAliveEvery20Seconds) {
    auto alice = Seat(kAlice, 0);
    alice->Clear();
    for (int round = 0; round < 2; ++round) {
        Advance(19000);
        EXPECT_FALSE(alice->Expect(MSG_KEEPALIVE, kNothingMs)) << "too early in round " << round;
        Advance(1000);
        EXPECT_TRUE(alice->Expect(MSG_KEEPALIVE)) << "none in round " << round;
    }
    // Anything else the server sends counts as well: a chat line of his own puts the next one off.
    Advance(10000);
    Sync(*alice, kAlice);
    Advance(19000);
    EXPECT_FALSE(alice->Expect(MSG_KEEPALIVE, kNothingMs));
    Advance(1000);
    EXPECT_TRUE(alice->Expect(MSG_KEEPALIVE));
    EXPECT_TRUE(alice->Connected());
}

// Before the login nobody hears from the server.
TEST_F(KeepAliveTest, AConnectionThatHasNotLoggedInGetsNone) {
    StartServer({});
    ScriptedPeer stranger(TestProtocol());
    ASSERT_TRUE(stranger.Connect(m_port));
    Advance(25000);
    EXPECT_FALSE(stranger.Expect(MSG_KEEPALIVE, kNothingMs));
}

} // namespace
} // namespace tavlero::test
