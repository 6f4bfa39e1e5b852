// The one outgoing path: role filter, offline loop-back, early replacements, numbering and trailer.

#include "protocol/chat_body.h"
#include "protocol/connection_records.h"
#include "protocol/game_messages.h"
#include "protocol/integrity_trailer.h"
#include "protocol/move_wire_record.h"
#include "tests/connection/connection_fixture.h"

#include <gtest/gtest.h>

namespace tavlero::test {
namespace {

// Drives the one outgoing path and checks what the fake control recorded, taken apart into type,
// length, sequence, payload and trailer. Tests that need a link call ConnectNow() and then, where
// numbering matters, Handshake(); both clear the control's records, so a test sees only what was
// sent after the last of them. After Handshake(800, 900) the client number stands at 801, because
// the handshake's own keep-alive took it, and the next message carries 802. Role, offline review
// and link state are steered through table(), which the frame and the outgoing layer share.
class OutgoingTest : public ConnectionTest {
protected:
    CCommunicationLayer& out() { return link.outgoing; }
    // Parses everything recorded since the last clearRecords() again on each call. A message
    // shorter than the 49 framing bytes comes back from TakeApart() as a default SentMessage, so
    // it appears as an entry of type 0 and not as a missing one.
    std::vector<SentMessage> Sent() const {
        std::vector<SentMessage> all;
        for (const auto& bytes : control.sent()) {
            all.push_back(TakeApart(bytes));
        }
        return all;
    }
    static MoveWireRecord AMove() { return MoveWireRecord{MoveRecord{.from = 31, .to = 22, .side = 1}}; }
};

TEST_F(OutgoingTest, NothingLeavesBeforeTheFirstConnection) {
    out().SendRecord(MSG_MOVE, AMove());
    out().SendKeepAlive();
    EXPECT_TRUE(control.sent().empty());
    EXPECT_FALSE(timers().isActive(frame, CFrameConnection::kKeepAliveTimer));
}

TEST_F(OutgoingTest, AWatchersMoveLeavesNothingAndTheKeepAliveTimerIsNotRestarted) {
    ConnectNow();
    Handshake();
    table().WatchMode = WatchMode::kWatcher;
    // The handshake's keep-alive may have left this timer running, so it is stopped first; if it
    // is active afterwards, the dropped move restarted it.
    timers().stop(frame, CFrameConnection::kKeepAliveTimer);
    out().SendRecord(MSG_MOVE, AMove());
    EXPECT_TRUE(control.sent().empty());
    EXPECT_FALSE(timers().isActive(frame, CFrameConnection::kKeepAliveTimer));
    EXPECT_EQ(state().m_nSequence_Client, 801);
}

TEST_F(OutgoingTest, AWatcherSendsOnlyTheMessagesOfHisRole) {
    ConnectNow();
    Handshake();
    table().WatchMode = WatchMode::kWatcher;
    const std::vector<std::uint8_t> body(8, 0);
    for (MessageType type : {MSG_LOGIN, MSG_CHAT_EARLY, MSG_KEEPALIVE, MSG_CHAT, MSG_QUIT, MSG_LEAVE,
                             MSG_MAGIC_ACTION, MSG_START, MSG_DRAW_OFFER, MSG_GAME_RESULT, MSG_EXIT_REPLY}) {
        out().Send(type, body);
    }
    // SendRaw() has a narrower watcher's list than Send(): login and magic action pass in the
    // first loop but not here. The expected list is therefore seven types from Send() followed by
    // four from SendRaw().
    for (MessageType type : {MSG_KEEPALIVE, MSG_CHAT, MSG_QUIT, MSG_LEAVE, MSG_LOGIN, MSG_MAGIC_ACTION}) {
        out().SendRaw(type, body);
    }
    std::vector<MessageType> types;
    for (const auto& m : Sent()) {
        types.push_back(m.type);
    }
    const std::vector<MessageType> expected{MSG_LOGIN, MSG_CHAT_EARLY, MSG_KEEPALIVE,    MSG_CHAT,
                                            MSG_QUIT,  MSG_LEAVE,      MSG_MAGIC_ACTION, MSG_KEEPALIVE,
                                            MSG_CHAT,  MSG_QUIT,       MSG_LEAVE};
    EXPECT_EQ(types, expected);
}

TEST_F(OutgoingTest, OfflineAMoveReachesTheWindowsInNetworkOrderAndNothingGoesOut) {
    table().OfflineReview = true; // no connection needed
    const auto move = AMove();
    out().SendRecord(MSG_MOVE, move);
    out().SendRaw(MSG_CHAT, ChatBody{}.Encode()); // raw messages are not looped back
    out().SendKeepAlive();
    Deliver();
    ASSERT_EQ(first.received.size(), 1u);
    const auto wire = move.Encode();
    // The length of 20 is the body alone: a looped-back record has neither the 32-byte header nor
    // the 17-byte trailer.
    EXPECT_EQ(first.received[0], (Received{MSG_MOVE, 20, {wire.begin(), wire.end()}}));
    EXPECT_EQ(*MoveWireRecord::Decode(first.received[0].body), move);
    EXPECT_TRUE(control.sent().empty());
    EXPECT_EQ(state().m_nSequence_Client, 5000);
    EXPECT_FALSE(out().CanChat());
}

TEST_F(OutgoingTest, ChatBeforeTheHandshakeIsEarlyChatAndAfterItNumberedChat) {
    ConnectNow();
    ChatBody chat;
    chat.senderId = 1001;
    chat.text = "hello";
    const auto body = chat.Encode();
    out().SendRaw(MSG_CHAT, body);
    Handshake(800, 900);
    out().SendRaw(MSG_CHAT, body);
    const auto sent = Sent();
    ASSERT_EQ(sent.size(), 1u); // the handshake's records were cleared, the chat after it stays
    EXPECT_EQ(sent[0].type, MSG_CHAT);
    EXPECT_EQ(sent[0].sequence, 802);
    EXPECT_EQ(sent[0].payload, body);
}

TEST_F(OutgoingTest, EarlyChatKeepsTheInitialSequenceValue) {
    ConnectNow();
    out().SendRaw(MSG_CHAT, ChatBody{}.Encode());
    const auto sent = Sent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].type, MSG_CHAT_EARLY);
    EXPECT_EQ(sent[0].sequence, 5000);
    // The header's length field counts the payload and the 17-byte trailer but not the header
    // itself.
    EXPECT_EQ(sent[0].length, sent[0].payload.size() + 17);
}

TEST_F(OutgoingTest, AQuitBeforeTheHandshakeIsAnEarlyQuitUnlessTheUserIsUnknownOrWatches) {
    ConnectNow();
    // The early replacement is chosen before the role filter looks at the type. A watcher may send
    // MSG_QUIT but not MSG_QUIT_EARLY, so of the three quits below the second leaves nothing.
    out().SendRecord(MSG_QUIT, QuitRecord{0, 0, 0});
    table().WatchMode = WatchMode::kWatcher;
    out().SendRecord(MSG_QUIT, QuitRecord{0, 0, 0}); // its replacement is not a watcher's message
    table().WatchMode = WatchMode::kPlayer;
    people.myId = 42; // not in the registry: the quit goes out as it is
    out().SendRecord(MSG_QUIT, QuitRecord{0, 1, 0});
    const auto sent = Sent();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].type, MSG_QUIT_EARLY);
    // The record passed in held only zeros; 1001 is the local user's id, filled in when the quit
    // is replaced.
    EXPECT_EQ(*QuitEarlyRecord::Decode(sent[0].payload), (QuitEarlyRecord{1001, 0}));
    EXPECT_EQ(sent[0].sequence, 5000);
    EXPECT_EQ(sent[1].type, MSG_QUIT);
}

TEST_F(OutgoingTest, ConsecutiveMessagesCarryConsecutiveNumbersAndTrailersMadeWithThem) {
    ConnectNow();
    Handshake(800, 900);
    out().SendRecord(MSG_MOVE, AMove());
    out().SendRecord(MSG_GAME_RESULT, ResultRecord{0, 1, 0, 3});
    const auto sent = Sent();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].sequence, 802);
    EXPECT_EQ(sent[1].sequence, 803);
    for (const auto& m : sent) {
        // The check uses the message's own number and the 900 from the handshake, so a trailer
        // made before the number was taken, or with another comm number, would fail.
        EXPECT_TRUE(CheckTrailer(m.payload, m.trailer, m.sequence, 900, ConnectionTestSettings()));
        EXPECT_EQ(m.length, m.payload.size() + 17);
    }
    // 20 bytes of move, 32 of header and 17 of trailer make 69.
    EXPECT_EQ(control.sent()[0].size(), 20u + 49u);
    EXPECT_EQ(timers().interval(frame, CFrameConnection::kKeepAliveTimer), 30000);
}

TEST_F(OutgoingTest, TheKeepAliveIsFortyNineBytesOnlyOnceHandshaken) {
    ConnectNow();
    out().SendKeepAlive();
    EXPECT_TRUE(control.sent().empty());
    Handshake(800, 900);
    table().WatchMode = WatchMode::kWatcher; // the keep-alive does not ask
    out().SendKeepAlive();
    ASSERT_EQ(control.sent().size(), 1u);
    const SentMessage m = TakeApart(control.sent()[0]);
    EXPECT_EQ(control.sent()[0].size(), 49u);
    EXPECT_EQ(m.type, MSG_KEEPALIVE);
    EXPECT_EQ(m.length, 17u);
    EXPECT_EQ(m.sequence, 802);
    EXPECT_TRUE(CheckTrailer({}, m.trailer, 802, 900, ConnectionTestSettings()));
}

TEST_F(OutgoingTest, AMessageTooLargeForTheControlIsDroppedWithoutTakingANumber) {
    ConnectNow();
    Handshake(800, 900);
    // 32719 bytes of body and 49 of framing make 32768, one more than a signed 16-bit length can
    // hold. The client number must stay at 801, or the next message would leave a gap in the
    // sequence.
    out().Send(MSG_RESUME_REQUEST, std::vector<std::uint8_t>(32767 - 49 + 1, 0));
    EXPECT_TRUE(control.sent().empty());
    EXPECT_EQ(state().m_nSequence_Client, 801);
    // One byte less gives exactly 32767, the largest message that still goes out.
    out().Send(MSG_RESUME_REQUEST, std::vector<std::uint8_t>(32767 - 49, 0));
    ASSERT_EQ(control.sent().size(), 1u);
    EXPECT_EQ(control.sent()[0].size(), 32767u);
}

TEST_F(OutgoingTest, ChatIsPossibleOnlyOnlineWithTheLinkUp) {
    struct Case {
        bool offline;
        std::int16_t down;
        bool can;
    };
    // The table is shared by the cases, so each one sets both flags and inherits nothing from the
    // case before.
    for (const Case& c : {Case{false, 0, true}, Case{false, 1, false}, Case{true, 0, false}}) {
        table().OfflineReview = c.offline;
        table().ConnectionDown = c.down;
        EXPECT_EQ(out().CanChat(), c.can) << c.offline << c.down;
    }
}

} // namespace
} // namespace tavlero::test
