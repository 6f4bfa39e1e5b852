// Reading the server's messages: headers and bodies, the restore messages, the envelopes the windows
// get, and headers the table cannot take.

#include "protocol/chat_body.h"
#include "protocol/connection_records.h"
#include "protocol/game_messages.h"
#include "protocol/game_records.h"
#include "protocol/move_wire_record.h"
#include "protocol/record_lists.h"
#include "tests/connection/connection_fixture.h"

#include <gtest/gtest.h>

namespace tavlero::test {
namespace {

using ReceiveTest = ConnectionTest;

// The tests put server bytes into a fake socket control and compare what the registered windows
// record with the messages expected. Each one connects first, queues headers and bodies with
// serverSends or serverSendsInPieces, and calls Deliver before it looks at the windows. The frame
// carries the reading state from one message to the next, so several tests also check that it is
// back to expecting a header, or that a following message is read correctly. Bytes copies an
// encoded record into a vector, so that it can stand as the body of an expected Received.
std::vector<std::uint8_t> Bytes(std::span<const std::uint8_t> s) {
    return {s.begin(), s.end()};
}

TEST_F(ReceiveTest, RestoreWithTwoMovesReachesTheWindowsAsTheRecordThenTheMovesThenReadsAHeader) {
    ConnectNow();
    RestoreState restore;
    restore.firstMoveSeat = 1;
    restore.moveCount = 2;
    const std::vector<MoveRecord> moves{MoveRecord{.from = 32, .to = 28, .pieceKind = 6},
                                        MoveRecord{.from = 19, .to = 23, .side = 1, .pieceKind = 6}};
    const auto moveBytes = EncodeMoveList(moves);
    const auto record = restore.Encode();
    // The server may count the moves into the 663's length or not; both read the same.
    for (std::uint32_t length : {28u, 68u}) {
        first.received.clear();
        const auto stream = Join({ServerHeader(MSG_RESTORE_TABLE, length), record, moveBytes,
                                  FromServer(MSG_RESTORE_END, std::span<const std::uint8_t>{})});
        control.serverSends(stream);
        Deliver();
        // The record takes 28 bytes and each move 20, so two moves make 40, and 28 + 40 = 68 is
        // the length that counts them in. The windows must see 28 and 40 either way.
        const std::vector<Received> expected{{MSG_RESTORE_TABLE, 28, Bytes(record)},
                                             {MSG_RESTORE_MOVES, 40, moveBytes},
                                             {MSG_RESTORE_END, 0, {}}};
        EXPECT_EQ(first.received, expected) << "length " << length;
        EXPECT_TRUE(frame.ExpectHeader());
        // 32 bytes is a header, so the control is already asking for the next message and not for
        // more moves.
        EXPECT_EQ(control.receiveSize(), 32);
    }
}

TEST_F(ReceiveTest, RestoreWithoutMovesIsFollowedByAHeader) {
    ConnectNow();
    RestoreState restore; // no moves
    const GameSettings settings{.TotalTime = 600};
    control.serverSends(
        Join({FromServer(MSG_RESTORE_TABLE, restore), FromServer(MSG_GAME_SETTINGS, settings)}));
    Deliver();
    // Two messages and no MSG_RESTORE_MOVES between them: with a move count of 0 the next bytes
    // are a header. Were a move body awaited, the header of the settings would be lost in it.
    ASSERT_EQ(first.received.size(), 2u);
    EXPECT_EQ(first.received[0].type, MSG_RESTORE_TABLE);
    EXPECT_EQ(first.received[1], (Received{MSG_GAME_SETTINGS, 14, Bytes(settings.Encode())}));
}

TEST_F(ReceiveTest, EarlyChatReachesTheWindowsAsChat) {
    ConnectNow();
    ChatBody chat;
    chat.senderId = 1002;
    chat.text = "hi";
    const auto body = chat.Encode();
    control.serverSends(FromServer(MSG_CHAT_EARLY, body));
    Deliver();
    ASSERT_EQ(first.received.size(), 1u);
    // Only the type changes on the way; length and body stay as the server sent them.
    EXPECT_EQ(first.received[0], (Received{MSG_CHAT, static_cast<std::int32_t>(body.size()), body}));
}

TEST_F(ReceiveTest, EveryWindowGetsEveryMessageInRegistrationOrderAndTheLastOneFreesIt) {
    ConnectNow();
    // Declared before the keeper, which holds a reference to it.
    std::weak_ptr<const CMessageRev> seen;
    class Keeper final : public QObject, public platform::MessageReceiver {
    public:
        explicit Keeper(std::weak_ptr<const CMessageRev>& out) : m_out(out) {}
        // Events that are not platform messages go on to QObject, which still has to handle its
        // own.
        bool event(QEvent* e) override { return platform::deliverMessage(e, *this) || QObject::event(e); }
        // Keeps a weak reference, so that watching the envelope does not itself keep it alive.
        void onMessage(const platform::Message& m) override { m_out = ReceivedEnvelope(m); }

    private:
        std::weak_ptr<const CMessageRev>& m_out;
    } keeper(seen);
    // Registered after the two recording windows, so the keeper is the last to get each message.
    frame.RegisterWindow(&keeper);
    control.serverSends(FromServer(MSG_GAME_BEGIN, GameBegin{1, 0}));
    control.serverSends(FromServer(MSG_MOVE, MoveWireRecord{MoveRecord{.from = 31, .to = 27}}));
    Deliver();
    EXPECT_EQ(first.received, second.received);
    ASSERT_EQ(first.received.size(), 2u);
    EXPECT_EQ(first.received[1].type, MSG_MOVE);
    // The first message reaches both windows before the second reaches either. The keeper does not
    // record itself here, so two messages give four entries.
    const std::vector<const RecordingWindow*> order{&first, &second, &first, &second};
    EXPECT_EQ(RecordingWindow::order, order);
    EXPECT_TRUE(seen.expired()) << "the envelope outlived the last window";
}

TEST_F(ReceiveTest, OneByteAtATimeGivesTheSameBroadcastsAsAllAtOnce) {
    RestoreState restore;
    restore.moveCount = 1;
    PersonWireRecord person;
    person.id = 1002;
    ChatBody chat;
    chat.text = "good luck";
    const auto stream = Join({
        FromServer(MSG_RESTORE_BEGIN, std::vector<std::uint8_t>(40, 7)),
        FromServer(MSG_RESTORE_IDLE, RestoreSettings{.firstMoveSeat = 1, .TotalTime = 900}),
        FromServer(MSG_RESTORE_TABLE, restore),
        EncodeMoveList(std::vector<MoveRecord>{MoveRecord{.from = 33, .to = 29}}),
        FromServer(MSG_RESTORE_END, std::span<const std::uint8_t>{}),
        FromServer(MSG_PERSON_LIST, EncodePersonList(std::vector<PersonWireRecord>{person, person})),
        FromServer(MSG_CHAT_EARLY, chat.Encode()),
        FromServer(MSG_GAME_SETTINGS, GameSettings{.TotalTime = 1200}),
    });
    ConnectNow();
    control.serverSends(stream);
    Deliver();
    const auto whole = first.received;
    // Seven messages have a header of their own; the move list after the restore record has none
    // but is broadcast separately, which makes eight.
    ASSERT_EQ(whole.size(), 8u);

    first.received.clear();
    // Every header and body is now split across deliveries. The same connection is used again, so
    // this also needs the first pass to have ended on a message boundary.
    control.serverSendsInPieces(stream, 1);
    Deliver();
    EXPECT_EQ(first.received, whole);
    EXPECT_TRUE(t.prompter().prompts().empty());
}

TEST_F(ReceiveTest, AHeaderWithABadDigestIsReportedAndReadAllTheSame) {
    ConnectNow();
    auto message = FromServer(MSG_MOVE, MoveWireRecord{});
    // Flipping one bit is certain to change the byte, so the digest can no longer match.
    message[20] ^= 0x40; // inside the digest
    control.serverSends(message);
    Deliver();
    // The damage costs one prompt and nothing else: the body is still read, and the move is
    // broadcast below.
    ASSERT_EQ(t.prompter().texts(), QStringList{QString::fromUtf8("信息传输错误！type=631,length=20\n")});
    EXPECT_EQ(t.prompter().prompts()[0].title, QString::fromUtf8("国际跳棋"));
    ASSERT_EQ(first.received.size(), 1u);
    EXPECT_EQ(first.received[0].type, MSG_MOVE);
}

TEST_F(ReceiveTest, AHeaderTheTableCannotHoldIsABrokenConnection) {
    RestoreState tooManyMoves;
    tooManyMoves.moveCount = 2000; // 40000 bytes
    RestoreState threeMoves;
    // Three moves need 60 bytes, so a length that counts them would be 28 + 60 = 88.
    threeMoves.moveCount = 3;
    const auto threeMovesRecord = threeMoves.Encode();
    // A body of 32736 with its 32-byte header makes 32768, one above 32767. 0xFFFFFFFF would be -1
    // as a signed number and slip under a plain upper bound. For the restore table, 30 leaves 2
    // bytes after the record, not a multiple of 20, and 48 leaves room for one move where the
    // record says three. The last two cases send the record too, because the move count stands in
    // it and the header alone looks valid.
    const std::vector<std::pair<const char*, std::vector<std::uint8_t>>> cases{
        {"list above 32767", ServerHeader(MSG_PERSON_LIST, 40000)},
        {"a body one byte above what fits one message", ServerHeader(MSG_CHAT, 32736)},
        {"length 4 GiB", ServerHeader(MSG_CHAT, 0xFFFFFFFFu)},
        {"661 not 40", ServerHeader(MSG_RESTORE_BEGIN, 41)},
        {"662 not 18", ServerHeader(MSG_RESTORE_IDLE, 17)},
        {"3010 not 28", ServerHeader(MSG_SEQUENCE_HANDSHAKE, 256)},
        {"663 not whole moves", ServerHeader(MSG_RESTORE_TABLE, 30)},
        {"663 moves above the bound", FromServer(MSG_RESTORE_TABLE, tooManyMoves)},
        {"663 length disagrees with its moves",
         Join({ServerHeader(MSG_RESTORE_TABLE, 48), threeMovesRecord})},
    };
    for (const auto& [name, bytes] : cases) {
        // The case before ended in a reconnect, so each one needs a new established connection.
        ConnectNow();
        first.received.clear();
        host.notices.clear();
        control.serverSends(bytes);
        Deliver();
        // This holds even where the whole record arrived: its move count is checked before
        // anything is broadcast.
        EXPECT_TRUE(first.received.empty()) << name;
        EXPECT_LE(control.largestReceiveSize(), 32767) << name;
        const auto& calls = control.calls();
        // Guards the index below, which looks at the last two calls: the line is dropped first and
        // then opened again.
        ASSERT_GE(calls.size(), 2u) << name;
        EXPECT_EQ(calls[calls.size() - 2].kind, FakeSocketControl::Call::Kind::Disconnect) << name;
        EXPECT_EQ(calls.back().kind, FakeSocketControl::Call::Kind::Connect) << name << ": reconnects";
        EXPECT_EQ(host.notices, QStringList{QString::fromUtf8("正在断线重连，请稍后……")}) << name;
        EXPECT_EQ(table().ConnectionDown, 1) << name;
        EXPECT_TRUE(frame.ExpectHeader()) << name;
    }
}

TEST_F(ReceiveTest, AConnectionThatBrokeInsideABodyReadsAHeaderFirstOnTheNextOne) {
    ConnectNow();
    // Promises 256 bytes and sends none, which leaves the frame waiting in the middle of a
    // message.
    control.serverSends(ServerHeader(MSG_PERSON_LIST, 256)); // the body never comes
    Deliver();
    ASSERT_FALSE(frame.ExpectHeader());
    // Virtual time runs out the silence watchdog, which gives up the stalled connection and starts
    // a new one.
    t.clock().advance(CFrameConnection::kSilenceMs);
    ASSERT_TRUE(control.answerConnect(1));
    control.serverSends(FromServer(MSG_GAME_BEGIN, GameBegin{0, 0}));
    Deliver();
    // Had the wait for the old body survived the reconnect, this message would have been swallowed
    // as part of the 256 bytes and no window would have seen it.
    ASSERT_EQ(first.received.size(), 1u);
    EXPECT_EQ(first.received[0].type, MSG_GAME_BEGIN);
}

} // namespace
} // namespace tavlero::test
