/*
 * Drives a table through its opening stages with three scripted peers and checks what the server
 * sends at each stage. The stages build on each other: being ready first seats everybody, and
 * playing first gets ready. Once a game runs, the remaining helpers send from one peer and require
 * the message at all three.
 */
#include "tests/server/game_fixture.h"

#include "protocol/game_messages.h"
#include "protocol/message_header.h"

namespace tavlero::test {

// The peers go before the server they talk to, and the log is emptied before the new server
// starts, so it holds no lines of the old one.
void GameFixture::Restart(server::ServerOptions options) {
    m_alice.reset();
    m_bob.reset();
    m_carol.reset();
    m_tcp.reset();
    m_core.reset();
    m_log.Clear();
    StartServer(std::move(options));
}

void GameFixture::SeatEverybody() {
    m_alice = Seat(kAlice, 0);
    m_bob = Seat(kBob, 1);
    m_carol = Watch(kCarol, 0);
    ASSERT_TRUE(m_alice->Expect(MSG_TABLE_RESET));
    ASSERT_TRUE(m_bob->Expect(MSG_TABLE_RESET));
}

void GameFixture::ToReady() {
    SeatEverybody();
    m_alice->SendRecord(MSG_RESET_ACK, ResetAck{0, 1});
    m_bob->SendRecord(MSG_RESET_ACK, ResetAck{1, 1});
    // The two players answer, yet the watcher must get the settings as well.
    for (ScriptedPeer* p : Everybody()) {
        ASSERT_TRUE(p->Expect(MSG_GAME_SETTINGS));
    }
}

void GameFixture::ToPlaying() {
    ToReady();
    m_alice->SendRecord(MSG_START, StartRequest{0, 1});
    m_bob->SendRecord(MSG_START, StartRequest{1, 1});
    for (ScriptedPeer* p : Everybody()) {
        ASSERT_TRUE(p->Expect(MSG_GAME_BEGIN));
    }
    // A second loop, so nothing is cleared until all three have seen the game begin.
    for (ScriptedPeer* p : Everybody()) {
        p->Clear();
    }
}

void GameFixture::ExpectEverywhere(MessageType type, const std::vector<std::uint8_t>& body) {
    // The number in a failure message follows Everybody(): 0 is Alice, 1 Bob, 2 Carol.
    int i = 0;
    for (ScriptedPeer* p : Everybody()) {
        const auto m = p->Expect(type);
        ASSERT_TRUE(m) << "peer " << i << " did not get message " << type;
        EXPECT_EQ(m->body, body) << "peer " << i << ", message " << type;
        ++i;
    }
}

void GameFixture::Play(ScriptedPeer& mover, const MoveRecord& move) {
    mover.SendMove(move);
    // The expected body is taken from what the mover sent last, so this must follow the send
    // directly.
    ExpectEverywhere(MSG_MOVE, PayloadOf(mover));
}

void GameFixture::Relay(ScriptedPeer& sender, MessageType type, const std::vector<std::uint8_t>& body) {
    sender.Send(type, body);
    ExpectEverywhere(type, body);
}

void GameFixture::SyncAll(ScriptedPeer& sender, std::uint32_t user) {
    sender.SendChat(user, "sync");
    for (ScriptedPeer* p : Everybody()) {
        ASSERT_TRUE(p->Expect(MSG_CHAT)) << "a peer is not in step with the server";
    }
}

ResumeRequest AlicesResume() {
    ResumeRequest resume;
    resume.header.requesterSeat = 0;
    // Users and sides are listed by seat: Alice in seat 0 has side 0 and made the first move.
    resume.header.userId = {kAlice, kBob};
    resume.header.side = {0, 1};
    resume.header.TotalTime = 1800;
    resume.header.MoveTime = 60;
    resume.header.MoveAllowance = 10;
    resume.moves = {Move(32, 28, 0, 1), Move(19, 23, 1, 1)};
    return resume;
}

std::vector<std::uint8_t> PayloadOf(const ScriptedPeer& peer) {
    const auto& sent = peer.LastSent();
    // The message must be at least as long as header and trailer together, or the range would run
    // backwards.
    return {sent.begin() + kHeaderSize, sent.end() - kTrailerSize};
}

} // namespace tavlero::test
