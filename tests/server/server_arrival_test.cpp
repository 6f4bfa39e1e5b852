// Logging in and arriving at a table, and the checks on every frame.
#include "protocol/connection_records.h"
#include "protocol/game_messages.h"
#include "protocol/integrity_trailer.h"
#include "protocol/message_assembly.h"
#include "protocol/message_header.h"
#include "protocol/person_wire_record.h"
#include "protocol/record_lists.h"
#include "tests/server/server_fixture.h"

#include <functional>
#include <gtest/gtest.h>

namespace tavlero::test {
namespace {

// Logs peers in over loopback sockets and compares what each one receives with what the login
// should cause: the newcomer's own messages, those of the people at the table, or a refusal and a
// hang-up. Expect takes a message of one type out of a peer's queue and leaves the rest, so the
// tests need not follow the order in which different types arrive. Has only looks at that queue,
// so checks that something was not sent come after a Sync, a close or another awaited message.
class ArrivalTest : public ServerFixture {};

// Takes only the body of a 3002: the decoded value is dereferenced unchecked.
PersonEntered Event(const ServerMessage& m) {
    return *PersonEntered::Decode(m.body);
}

TEST_F(ArrivalTest, EverybodyHearsOfANewcomerAndTheNewcomerOfEverybody) {
    auto alice = Seat(kAlice, 0);
    // Drops what her own arrival queued, so that the 3002 expected from her queue further down is
    // the one about Bob.
    alice->Clear();
    auto bob = std::make_unique<ScriptedPeer>(TestProtocol());
    ASSERT_TRUE(bob->Connect(m_port));
    bob->Login(kBob, kTable, 1);

    // Bob: 3002 about himself (seat + 1), the list of both, then his handshake.
    const auto bobArrived = bob->Expect(MSG_PERSON_ENTERED);
    ASSERT_TRUE(bobArrived);
    EXPECT_EQ(Event(*bobArrived), (PersonEntered{kBob, 0, 2}));
    const auto list = bob->Expect(MSG_PERSON_LIST);
    ASSERT_TRUE(list);
    const auto persons = DecodePersonList(list->body);
    ASSERT_TRUE(persons);
    // An ASSERT, because the lines below index both entries. The list includes the newcomer
    // himself.
    ASSERT_EQ(persons->size(), 2u);
    EXPECT_EQ((*persons)[0].id, kAlice);
    EXPECT_EQ((*persons)[0].username, "alice");
    EXPECT_EQ((*persons)[0].status, 4);
    EXPECT_EQ((*persons)[0].seatno, 0);
    EXPECT_EQ((*persons)[0].watchno, -1);
    EXPECT_EQ((*persons)[1].id, kBob);
    // Each person as the database keeps him: Bob is male, Alice female.
    EXPECT_EQ((*persons)[0].sex, 0);
    EXPECT_EQ((*persons)[1].sex, 1);
    const auto handshake = bob->Expect(MSG_SEQUENCE_HANDSHAKE);
    ASSERT_TRUE(handshake);
    // Only the size is compared, as the numbers inside differ from connection to connection.
    EXPECT_EQ(handshake->body.size(), HandshakeRecord::kSize);

    // Alice: 3002 and 3107 about Bob; both seats taken, so a game is offered to both.
    const auto aliceHears = alice->Expect(MSG_PERSON_ENTERED);
    ASSERT_TRUE(aliceHears);
    EXPECT_EQ(Event(*aliceHears), (PersonEntered{kBob, 0, 2}));
    const auto info = alice->Expect(MSG_PERSON_INFO);
    ASSERT_TRUE(info);
    EXPECT_EQ(PersonWireRecord::Decode(info->body)->nickname, "bob-nick");
    EXPECT_TRUE(alice->Expect(MSG_TABLE_RESET));
    EXPECT_TRUE(bob->Expect(MSG_TABLE_RESET));

    // A watcher arrives as second value 0, status 5 in the others' record.
    auto carol = Watch(kCarol, 1);
    const auto carolArrived = carol->Expect(MSG_PERSON_ENTERED);
    ASSERT_TRUE(carolArrived);
    // Carol asked to watch seat 1, yet the last value is 0 and not 2. Which seat she watches shows
    // only in her person record, checked below as seatno 1 with watchno 0.
    EXPECT_EQ(Event(*carolArrived), (PersonEntered{kCarol, 0, 0}));
    const auto watcherInfo = bob->Expect(MSG_PERSON_INFO);
    ASSERT_TRUE(watcherInfo);
    const auto watcher = PersonWireRecord::Decode(watcherInfo->body);
    EXPECT_EQ(watcher->status, 5);
    EXPECT_EQ(watcher->seatno, 1);
    EXPECT_EQ(watcher->watchno, 0);
    const auto three = carol->Expect(MSG_PERSON_LIST);
    ASSERT_TRUE(three);
    // The list is fixed-size records back to back, so the length alone gives the count: Alice, Bob
    // and Carol.
    EXPECT_EQ(three->body.size(), 3 * PersonWireRecord::kSize);
}

// Both connections are open at once, so their handshakes can be compared with each other. The last
// check also rules out a server that hands back the client sequence number of the settings, which
// both sides start from.
TEST_F(ArrivalTest, HandshakesAreFreshPerConnection) {
    auto alice = std::make_unique<ScriptedPeer>(TestProtocol());
    auto bob = std::make_unique<ScriptedPeer>(TestProtocol());
    StartServer({});
    ASSERT_TRUE(alice->Connect(m_port));
    ASSERT_TRUE(bob->Connect(m_port));
    alice->Login(kAlice, kTable, 0);
    bob->Login(kBob, kTable, 1);
    const auto a = alice->Expect(MSG_SEQUENCE_HANDSHAKE);
    const auto b = bob->Expect(MSG_SEQUENCE_HANDSHAKE);
    ASSERT_TRUE(a && b);
    EXPECT_NE(*HandshakeRecord::Decode(a->body), *HandshakeRecord::Decode(b->body));
    EXPECT_NE(HandshakeRecord::Decode(a->body)->sequenceClient, TestProtocol().clientSequence);
}

TEST_F(ArrivalTest, UnknownUserIsRefusedAndDisconnected) {
    StartServer({});
    ScriptedPeer stranger(TestProtocol());
    ASSERT_TRUE(stranger.Connect(m_port));
    stranger.Login(999, kTable, 0);
    const auto result = stranger.Expect(MSG_CONNECT_RESULT);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->body.size(), ConnectResult::kSize);
    EXPECT_EQ(ConnectResult::Decode(result->body)->result, 0);
    EXPECT_EQ(ConnectResult::Decode(result->body)->userId, 999u);
    EXPECT_TRUE(stranger.WaitClosed());
    // Asked after the close, when the server can send nothing more.
    EXPECT_FALSE(stranger.Has(MSG_SEQUENCE_HANDSHAKE));
    EXPECT_TRUE(m_log.Contains(QStringLiteral("login of user 999 refused: unknown user")));
}

// Three logins the table must refuse while Alice sits on seat 0. Each gets result 0 and a hang-up,
// and none of them may disturb her connection.
TEST_F(ArrivalTest, SeatsAreNotTakenFromOthers) {
    auto alice = Seat(kAlice, 0);
    struct Case {
        const char* what;
        std::uint32_t user;
        std::int16_t seat;
        std::int16_t watchno;
    };
    // Seats are 0 and 1, so 2 is the first that does not exist. The last case uses Alice's own id:
    // asking to watch seat 1 while she plays on seat 0 is refused, unlike a second login to the
    // same seat, which replaces the older connection.
    const Case cases[] = {
        {"a taken seat", kBob, 0, -1},
        {"a seat that does not exist", kBob, 2, -1},
        {"watching while seated", kAlice, 1, 0},
    };
    for (const Case& c : cases) {
        ScriptedPeer peer(TestProtocol());
        ASSERT_TRUE(peer.Connect(m_port));
        peer.Login(c.user, kTable, c.seat, c.watchno);
        const auto result = peer.Expect(MSG_CONNECT_RESULT);
        ASSERT_TRUE(result) << c.what;
        EXPECT_EQ(ConnectResult::Decode(result->body)->result, 0) << c.what;
        EXPECT_TRUE(peer.WaitClosed()) << c.what;
    }
    // The exchange gives a notice caused by the refused logins time to reach her before the queue
    // is checked.
    Sync(*alice, kAlice);
    EXPECT_FALSE(alice->Has(MSG_LOGGED_IN_ELSEWHERE));
}

TEST_F(ArrivalTest, SecondLoginTellsTheOlderConnectionAndClosesIt) {
    auto alice = Seat(kAlice, 0);
    auto bob = Seat(kBob, 1);
    auto again = Seat(kAlice, 0);
    EXPECT_TRUE(alice->Expect(MSG_LOGGED_IN_ELSEWHERE));
    EXPECT_TRUE(alice->WaitClosed());
    // The newer connection holds the seat: the table goes on with it.
    EXPECT_TRUE(again->Expect(MSG_RESTORE_BEGIN));
    Sync(*again, kAlice);
    // The chat line from the Sync reaches Bob after the takeover. Once he has it, a disconnect
    // notice sent during the takeover would already be in his queue.
    EXPECT_TRUE(bob->Expect(MSG_CHAT));
    EXPECT_FALSE(bob->Has(MSG_PERSON_DISCONNECTED)); // he never saw Alice go
}

TEST_F(ArrivalTest, NothingButALoginComesFirst) {
    StartServer({});
    ScriptedPeer peer(TestProtocol());
    ASSERT_TRUE(peer.Connect(m_port));
    peer.SendChat(kAlice, "hello", MSG_CHAT_EARLY);
    EXPECT_TRUE(peer.WaitClosed());
    EXPECT_TRUE(m_log.Contains(QStringLiteral("before the login")));
}

// Frames that fail the checks close the connection, and the frame itself never reaches the table (it
// would come back to its sender as a chat line).
TEST_F(ArrivalTest, FramesThatFailTheirChecksCloseTheConnection) {
    // Builds a valid, correctly numbered keep-alive without sending it, so that a case can damage
    // one bit. The state advances first because the frame is assembled from it; without that step
    // the number would be wrong too, and the case would not test the damage alone.
    const auto keepAlive = [](ScriptedPeer& p) {
        p.State().AdvanceForSend();
        return *AssembleClientMessage(MSG_KEEPALIVE, {}, p.State());
    };
    const std::pair<const char*, std::function<void(ScriptedPeer&)>> cases[] = {
        {"a replayed frame",
         [](ScriptedPeer& p) {
             p.SendChat(kAlice, "once");
             // The first copy is valid and comes back to her. Taking it out of the queue here
             // leaves the check for MSG_CHAT after the close to speak of the replay alone.
             ASSERT_TRUE(p.Expect(MSG_CHAT));
             p.SendRaw(p.LastSent());
         }},
        {"a frame from the future",
         [](ScriptedPeer& p) {
             p.State().AdvanceForSend(); // one number skipped
             p.SendChat(kAlice, "skipped");
         }},
        {"a bad header digest",
         [&](ScriptedPeer& p) {
             auto bytes = keepAlive(p);
             bytes[14] ^= 0x01;
             p.SendRaw(bytes);
         }},
        {"a bad trailer",
         [&](ScriptedPeer& p) {
             auto bytes = keepAlive(p);
             // A keep-alive has no payload, so the trailer starts right behind the header.
             bytes[kHeaderSize] ^= 0x01;
             p.SendRaw(bytes);
         }},
        {"a frame over 32767 bytes",
         [](ScriptedPeer& p) {
             p.State().AdvanceForSend();
             // Only the header goes out, announcing 40000 bytes that never follow. The server has
             // to hang up on the announced length and not wait for the rest.
             p.SendRaw(EncodeHeader(MSG_CHAT, 40000, p.State()));
         }},
    };
    for (const auto& [what, breakFrame] : cases) {
        auto alice = Seat(kAlice, 0); // takes back the seat kept from the case before
        breakFrame(*alice);
        EXPECT_TRUE(alice->WaitClosed()) << what;
        EXPECT_FALSE(alice->Has(MSG_CHAT)) << what;
    }
}

TEST_F(ArrivalTest, ChatBeforeTheHandshakeTravelsAsEarlyChat) {
    auto bob = Seat(kBob, 1);
    ScriptedPeer alice(TestProtocol());
    alice.SetTakeHandshake(false);
    ASSERT_TRUE(alice.Connect(m_port));
    alice.Login(kAlice, kTable, 0);
    alice.SendChat(kAlice, "hi", MSG_CHAT_EARLY); // still numbered with the initial values
    const auto early = bob->Expect(MSG_CHAT_EARLY);
    ASSERT_TRUE(early);
    // LastSent is the whole frame; without its header and trailer it is the payload, which must
    // reach Bob byte for byte.
    EXPECT_EQ(early->body, std::vector<std::uint8_t>(alice.LastSent().begin() + kHeaderSize,
                                                     alice.LastSent().end() - kTrailerSize));
    // The line keeps its early type on the way to Bob and does not come a second time as ordinary
    // chat.
    EXPECT_FALSE(bob->Has(MSG_CHAT));
}

} // namespace
} // namespace tavlero::test
