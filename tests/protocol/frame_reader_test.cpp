/*
 * Checks how FrameReader cuts a byte stream back into client messages and verifies header,
 * sequence number and trailer. Client produces the input with the library's own sending code,
 * advancing the state and then assembling, so the numbers follow the handshake. MixedStream builds
 * one run that crosses the handshake and keeps the messages expected from it. The tests separate
 * two kinds of refusal: a wrong trailer or number costs that one message, while a bad header
 * digest ends the stream until Reset.
 */
#include "protocol/connection_records.h"
#include "protocol/frame_reader.h"
#include "protocol/game_messages.h"
#include "protocol/integrity_trailer.h"
#include "protocol/message_assembly.h"
#include "protocol/move_wire_record.h"
#include "protocol/protocol_state.h"
#include "protocol/wire_io.h"
#include "test_settings.h"

#include <gtest/gtest.h>

namespace tavlero {
namespace {

using test::TestSettings;

// A client as the outgoing path drives the library: advance, then frame.
struct Client {
    // Starts at the initial values of TestSettings; calling TakeHandshake on it switches the
    // client to numbered messages.
    ProtocolState state{TestSettings()};

    template <class R> std::vector<std::uint8_t> Send(MessageType type, const R& record) {
        // Named, because SendBytes takes a span and the encoded bytes must live until it returns.
        const auto payload = record.Encode();
        return SendBytes(type, payload);
    }
    std::vector<std::uint8_t> SendBytes(MessageType type, std::span<const std::uint8_t> payload) {
        // The advance must come before assembling, since header and trailer both take the number
        // from state. Before the handshake it leaves the initial value in place; after it each
        // call uses up one number, with kHandshake 501 first.
        state.AdvanceForSend();
        return *AssembleClientMessage(type, payload, state);
    }
};

constexpr HandshakeRecord kHandshake{.sequenceComm = 4242, .sequenceClient = 500, .sequenceServer = 7};

struct Stream {
    std::vector<std::uint8_t> bytes;
    std::vector<ClientMessage> expected;
};

// Two messages sent before the client saw the handshake, two after it.
Stream MixedStream() {
    Client client;
    Stream stream;
    // Uses each message twice: its bytes go on the stream, and its header with the given payload
    // becomes the expected result. The payload is passed separately because the message also holds
    // the trailer, which the reader does not hand on.
    const auto add = [&](MessageType type, std::vector<std::uint8_t> message,
                         std::vector<std::uint8_t> payload) {
        ClientMessage m;
        // The fixed-size span needs at least 32 bytes behind the pointer. An assembled message has
        // them, as even an empty payload makes 49.
        m.header = DecodeHeader(std::span<const std::uint8_t, kHeaderSize>(message.data(), kHeaderSize));
        m.header.type = type;
        m.payload = std::move(payload);
        stream.expected.push_back(m);
        stream.bytes.insert(stream.bytes.end(), message.begin(), message.end());
    };
    const LoginRecord login{.userId = 9, .deskno = 3, .seatno = 1, .watchno = -1};
    add(MSG_LOGIN, client.Send(MSG_LOGIN, login), [&] {
        // Encode returns a new object on each call, so its result is named to take both iterators
        // from the same one.
        auto e = login.Encode();
        return std::vector<std::uint8_t>(e.begin(), e.end());
    }());
    const std::vector<std::uint8_t> chat(60, 'c');
    add(MSG_CHAT_EARLY, client.SendBytes(MSG_CHAT_EARLY, chat), chat);
    // From here on the client numbers its messages: the keep-alive goes out as 501 and the move as
    // 502.
    client.state.TakeHandshake(kHandshake);
    add(MSG_KEEPALIVE, client.SendBytes(MSG_KEEPALIVE, {}), {});
    MoveWireRecord move;
    move.move = MoveRecord{.from = 32, .to = 28, .pieceKind = 6, .moveNumber = 1};
    add(MSG_MOVE, client.Send(MSG_MOVE, move), [&] {
        auto e = move.Encode();
        return std::vector<std::uint8_t>(e.begin(), e.end());
    }());
    return stream;
}

// Reports a refused message and leaves it out, so a refusal also shows as a shorter list in the
// comparison.
std::vector<ClientMessage> Accepted(const std::vector<Result<ClientMessage>>& results) {
    std::vector<ClientMessage> out;
    for (const auto& r : results) {
        EXPECT_TRUE(r) << DescribeProtocolError(r.error());
        if (r) {
            out.push_back(*r);
        }
    }
    return out;
}

TEST(FrameReader, GivesTheSameMessagesForEverySplitOfTheStream) {
    const Stream stream = MixedStream();
    {
        FrameReader reader(TestSettings());
        // The reader learns the numbers before any byte is fed, yet the first two messages still
        // carry the initial values and must pass. It takes either kind until a numbered message
        // has arrived.
        reader.ExpectHandshake(kHandshake.sequenceClient, kHandshake.sequenceComm);
        EXPECT_EQ(Accepted(reader.Feed(stream.bytes)), stream.expected);
        EXPECT_EQ(reader.Pending(), 0u);
        // 501 and 502 have been taken, so 503 is due, which is 500 + 3.
        EXPECT_EQ(reader.NextExpectedSequence(), kHandshake.sequenceClient + 3);
    }
    // Each cut gets a new reader, since the expected number and the buffered bytes carry over
    // between calls.
    for (std::size_t cut = 1; cut < stream.bytes.size(); ++cut) {
        FrameReader reader(TestSettings());
        reader.ExpectHandshake(kHandshake.sequenceClient, kHandshake.sequenceComm);
        auto got = Accepted(reader.Feed(std::span(stream.bytes).first(cut)));
        const auto rest = Accepted(reader.Feed(std::span(stream.bytes).subspan(cut)));
        got.insert(got.end(), rest.begin(), rest.end());
        ASSERT_EQ(got, stream.expected) << "cut at " << cut;
    }
    FrameReader reader(TestSettings());
    reader.ExpectHandshake(kHandshake.sequenceClient, kHandshake.sequenceComm);
    std::vector<ClientMessage> got;
    for (std::uint8_t b : stream.bytes) {
        const auto one = Accepted(reader.Feed(std::span(&b, 1)));
        got.insert(got.end(), one.begin(), one.end());
    }
    EXPECT_EQ(got, stream.expected);
}

TEST(FrameReader, BeforeTheHandshakeOnlyTheInitialValuesPass) {
    Client client;
    // The client numbers its message 501, but the reader has not been told of a handshake and
    // still wants the initial values.
    client.state.TakeHandshake(kHandshake);
    FrameReader reader(TestSettings());
    const auto results = reader.Feed(client.SendBytes(MSG_KEEPALIVE, {}));
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].error(), ProtocolError::kSequenceMismatch);
}

TEST(FrameReader, OnceNumberedMessagesArriveInitialValuesAndSkippedNumbersAreRefused) {
    Client late; // a message still carrying the initial values
    const auto stale = late.SendBytes(MSG_CHAT_EARLY, std::vector<std::uint8_t>(50, 'x'));

    Client client;
    client.state.TakeHandshake(kHandshake);
    FrameReader reader(TestSettings());
    reader.ExpectHandshake(kHandshake.sequenceClient, kHandshake.sequenceComm);
    // Accepting 501 is what ends the time in which initial values pass; without this step the
    // stale message would not be refused.
    ASSERT_TRUE(reader.Feed(client.SendBytes(MSG_KEEPALIVE, {})).at(0));

    EXPECT_EQ(reader.Feed(stale).at(0).error(), ProtocolError::kSequenceMismatch);
    client.state.AdvanceForSend(); // a number goes missing
    // The call above used up 502, so this goes out as 503 while the reader waits for 502. The
    // refused stale message has not moved the expected number; had it done so, 503 would pass.
    EXPECT_EQ(reader.Feed(client.SendBytes(MSG_KEEPALIVE, {})).at(0).error(),
              ProtocolError::kSequenceMismatch);
}

TEST(FrameReader, AWrongTrailerRefusesThatMessageAndReadingGoesOn) {
    Client client;
    auto bad = client.SendBytes(MSG_START, StartRequest{1, 1}.Encode());
    // The trailer is the last 17 bytes, a 16-byte digest and a zero, so the fifth byte from the
    // end lies in the digest.
    bad[bad.size() - 5] ^= 0x01;
    auto badZero = client.SendBytes(MSG_START, StartRequest{1, 1}.Encode());
    badZero.back() = 1; // the trailer's last byte must be 0
    const auto good = client.SendBytes(MSG_START, StartRequest{0, 1}.Encode());

    FrameReader reader(TestSettings());
    // All three go in with one Feed. Their headers are good, so the reader knows where each
    // message ends and finds the next one after a refusal. No handshake was taken, so the refused
    // messages leave no gap in the numbers.
    std::vector<std::uint8_t> stream = bad;
    stream.insert(stream.end(), badZero.begin(), badZero.end());
    stream.insert(stream.end(), good.begin(), good.end());
    const auto results = reader.Feed(stream);
    ASSERT_EQ(results.size(), 3u);
    EXPECT_EQ(results[0].error(), ProtocolError::kBadTrailer);
    EXPECT_EQ(results[1].error(), ProtocolError::kBadTrailer);
    ASSERT_TRUE(results[2]);
    EXPECT_EQ(*StartRequest::Decode(results[2]->payload), (StartRequest{0, 1}));
    EXPECT_FALSE(reader.Failed());
}

TEST(FrameReader, ABadHeaderDigestStopsTheStream) {
    Client client;
    auto message = client.SendBytes(MSG_START, StartRequest{1, 1}.Encode());
    // This is the low byte of the type, which the header digest covers. The length is unharmed,
    // but a failed digest does not tell which field was changed.
    message[1] ^= 0x01;
    FrameReader reader(TestSettings());
    const auto results = reader.Feed(message);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].error(), ProtocolError::kBadHeaderDigest);
    EXPECT_TRUE(reader.Failed());
    const auto later = reader.Feed(client.SendBytes(MSG_KEEPALIVE, {}));
    ASSERT_EQ(later.size(), 1u);
    EXPECT_EQ(later[0].error(), ProtocolError::kStreamFailed);
    EXPECT_EQ(reader.Pending(), 0u);

    // Reset takes the reader back to the initial values, which this client still sends because it
    // never took a handshake.
    reader.Reset();
    EXPECT_TRUE(reader.Feed(client.SendBytes(MSG_KEEPALIVE, {})).at(0));
}

TEST(FrameReader, RefusesHeaderLengthsOutsideTheFramingWithoutWaitingForTheBody) {
    const auto s = TestSettings();
    struct Case {
        std::uint32_t length;
        bool accepted;
    };
    // A client's length is its payload plus 17 for the trailer, so it runs from 17 to 32735. 32736
    // would make the whole message 32768 bytes, and 16 cannot hold a trailer. 0xFFFFFFFF plus the
    // 32-byte header wraps to 31 in 32-bit arithmetic, so a bound checked on such a sum would let
    // it through.
    for (const Case c : {Case{40000, false}, Case{32767 - 31, false}, Case{0xFFFFFFFFu, false},
                         Case{16, false}, Case{0, false}, Case{32767 - 32, true}, Case{17, true}}) {
        FrameReader reader(s);
        // The digest is right and the number is the initial one, so the length is the one thing
        // left to refuse.
        const auto header = EncodeHeader(MSG_CHAT, c.length, s.clientSequence, s);
        const auto results = reader.Feed(header);
        if (c.accepted) {
            EXPECT_TRUE(results.empty()) << c.length;
            EXPECT_FALSE(reader.Failed()) << c.length;
        } else {
            ASSERT_EQ(results.size(), 1u) << c.length;
            EXPECT_EQ(results[0].error(), ProtocolError::kLengthOutOfRange) << c.length;
            EXPECT_EQ(reader.Pending(), 0u);
        }
    }
}

TEST(FrameReader, TakesTheLargestMessage) {
    Client client;
    // 49 is 32 bytes of header and 17 of trailer, which leaves 32718 for the payload.
    const std::vector<std::uint8_t> payload(32767 - 49, 0x5A);
    const auto message = client.SendBytes(MSG_CHAT, payload);
    ASSERT_EQ(message.size(), 32767u);
    FrameReader reader(TestSettings());
    const auto results = reader.Feed(message);
    ASSERT_EQ(results.size(), 1u);
    ASSERT_TRUE(results[0]);
    EXPECT_EQ(results[0]->payload, payload);
}

} // namespace
} // namespace tavlero
