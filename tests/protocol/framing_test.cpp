/*
 * Pins down the bytes of the framing: the header, the trailer of client messages and the sequence
 * numbers that go into them. ExpectedTrailer rebuilds the trailer from its parts, so the assembly
 * code is not compared with itself. ProtocolState holds the numbers and changes through
 * TakeHandshake, AdvanceForSend and Reset, while AssembleClientMessage reads it; a sender
 * therefore advances first and assembles second. Server messages have a header but no trailer,
 * which lets their body be 17 bytes longer than a client's payload.
 */
#include "protocol/connection_records.h"
#include "protocol/integrity_trailer.h"
#include "protocol/md5_checksum.h"
#include "protocol/message_assembly.h"
#include "protocol/message_header.h"
#include "protocol/protocol_state.h"
#include "protocol/wire_io.h"
#include "test_settings.h"

#include <gtest/gtest.h>

namespace tavlero {
namespace {

using test::BigEndian32;
using test::Concat;
using test::TestSettings;

// The trailer as a peer computes it from the description: MD5(payload, client, constant, comm), 0.
std::vector<std::uint8_t> ExpectedTrailer(std::span<const std::uint8_t> payload, std::int32_t client,
                                          std::int32_t comm, const ProtocolSettings& s) {
    std::vector<std::uint8_t> constant(4);
    WireWriter(constant).PutU32(0, s.trailerConstant);
    // The order of the four parts decides the digest. With an empty payload the input is just the
    // 12 bytes of the three numbers.
    const auto input = Concat({payload, BigEndian32(client), constant, BigEndian32(comm)});
    const Md5Digest digest = Md5Of(input);
    std::vector<std::uint8_t> trailer(digest.begin(), digest.end());
    trailer.push_back(0);
    return trailer;
}

// Gives a view into the message, not a copy: the vector must outlive it and hold at least 32
// bytes.
std::span<const std::uint8_t, kHeaderSize> HeaderOf(const std::vector<std::uint8_t>& message) {
    return std::span<const std::uint8_t, kHeaderSize>(message.data(), kHeaderSize);
}

TEST(MessageHeader, EncodesTypeLengthSequenceAndTheDigestOfTheCoveredBytes) {
    const auto s = TestSettings();
    const HeaderBytes h = EncodeHeader(MSG_MOVE, 37, -5, s);
    const std::vector<std::uint8_t> fixed(h.begin(), h.begin() + 12);
    // The fields are big-endian: the type 0x0277 in bytes 0 and 1, two zero bytes, the length 37
    // in bytes 4 to 7, and -5 as 0xFFFFFFFB in bytes 8 to 11.
    EXPECT_EQ(fixed, (std::vector<std::uint8_t>{0x02, 0x77, 0, 0, 0, 0, 0, 37, 0xFF, 0xFF, 0xFF, 0xFB}));
    const auto text = std::span(reinterpret_cast<const std::uint8_t*>(s.digestText.data()), 4);
    // The digest input skips the zero bytes 2 and 3: 2 bytes of type, 8 of length and sequence and
    // 4 of the shared text make 14.
    const Md5Digest digest = Md5Of(Concat({std::span(h).subspan(0, 2), std::span(h).subspan(4, 8), text}));
    EXPECT_TRUE(std::equal(digest.begin(), digest.end(), h.begin() + 12));
    EXPECT_EQ(h[28] | h[29] | h[30] | h[31], 0);

    EXPECT_EQ(DecodeHeader(h), (MessageHeader{MSG_MOVE, 37, -5}));
    EXPECT_TRUE(CheckHeader(h, s));
    auto other = s;
    other.digestText[3] = 'y';
    EXPECT_FALSE(CheckHeader(h, other)) << "the shared text takes part in the digest";
}

TEST(MessageHeader, DigestCoversExactlyTypeLengthAndSequence) {
    const auto s = TestSettings();
    const HeaderBytes original = EncodeHeader(MSG_CHAT, 120, 77, s);
    // Ten bytes are covered and 16 are the digest itself, so a flip in any of them must fail the
    // check. The other six, 2, 3 and 28 to 31, can change unnoticed. XOR with 0x40 alters a byte
    // whatever its value.
    for (std::size_t i = 0; i < kHeaderSize; ++i) {
        HeaderBytes changed = original;
        changed[i] ^= 0x40;
        const bool covered = i < 2 || (i >= 4 && i < 12);
        const bool digest = i >= 12 && i < 28;
        EXPECT_EQ(CheckHeader(changed, s), !covered && !digest) << "byte " << i;
    }
}

TEST(MessageHeader, CheckedDecodeRefusesWrongSizeAndBadDigest) {
    const auto s = TestSettings();
    HeaderBytes h = EncodeHeader(MSG_LOGIN, 33, 1, s);
    // One byte short gives the size error and not a digest error, although the covered bytes and
    // the digest are all there.
    EXPECT_EQ(DecodeCheckedHeader(std::span(h).first(31), s).error(), ProtocolError::kWrongSize);
    EXPECT_EQ(DecodeCheckedHeader(h, s)->type, MSG_LOGIN);
    // Byte 5 belongs to the length, so the flip turns 33 into 33 + 65536 = 65569 under an
    // unchanged digest.
    h[5] ^= 1;
    EXPECT_EQ(DecodeCheckedHeader(h, s).error(), ProtocolError::kBadHeaderDigest);
}

TEST(ClientMessage, KeepAliveIs49BytesWithLength17AndTheTrailerOverTheNumbersAlone) {
    const auto s = TestSettings();
    ProtocolState state(s);
    // Without a call to AdvanceForSend, assembling takes the numbers as they stand in state, here
    // the initial ones.
    const auto message = AssembleClientMessage(MSG_KEEPALIVE, {}, state);
    ASSERT_TRUE(message);
    ASSERT_EQ(message->size(), 49u);
    EXPECT_TRUE(CheckHeader(HeaderOf(*message), s));
    EXPECT_EQ(DecodeHeader(HeaderOf(*message)), (MessageHeader{MSG_KEEPALIVE, 17, s.clientSequence}));
    const std::vector<std::uint8_t> trailer(message->begin() + 32, message->end());
    EXPECT_EQ(trailer, ExpectedTrailer({}, s.clientSequence, s.commSequence, s));
}

TEST(ClientMessage, PayloadOfNBytesBecomesNPlus49WithLengthNPlus17) {
    const auto s = TestSettings();
    const ProtocolState state(s);
    // Seven bytes make a message of 7 + 49 = 56, with 7 + 17 = 24 in the length field, which
    // leaves out the header.
    const std::vector<std::uint8_t> payload{1, 2, 3, 4, 5, 6, 7};
    const auto message = AssembleClientMessage(MSG_START, payload, state);
    ASSERT_TRUE(message);
    ASSERT_EQ(message->size(), payload.size() + 49);
    EXPECT_EQ(DecodeHeader(HeaderOf(*message)).length, payload.size() + 17);
    EXPECT_TRUE(std::equal(payload.begin(), payload.end(), message->begin() + 32));
}

TEST(ClientMessage, WholeMessageIsAtMost32767Bytes) {
    const ProtocolState state(TestSettings());
    // 32718 + 49 = 32767 just fits, and one byte more makes 32768.
    const std::vector<std::uint8_t> largest(32767 - 49);
    const auto fits = AssembleClientMessage(MSG_CHAT, largest, state);
    ASSERT_TRUE(fits);
    EXPECT_EQ(fits->size(), 32767u);
    const std::vector<std::uint8_t> tooLarge(32767 - 48);
    EXPECT_EQ(AssembleClientMessage(MSG_CHAT, tooLarge, state).error(), ProtocolError::kMessageTooLarge);

    // With no trailer, just the 32 header bytes come off the bound.
    const std::vector<std::uint8_t> serverLargest(32767 - 32);
    EXPECT_EQ(AssembleServerMessage(MSG_PERSON_LIST, serverLargest, 0, TestSettings())->size(), 32767u);
    const std::vector<std::uint8_t> serverTooLarge(32767 - 31);
    EXPECT_FALSE(AssembleServerMessage(MSG_PERSON_LIST, serverTooLarge, 0, TestSettings()));
}

TEST(ProtocolState, StartsAtTheInitialValuesAndSendingBeforeTheHandshakeKeepsThem) {
    const auto s = TestSettings();
    ProtocolState state(s);
    EXPECT_EQ(state.m_nSequence_Client, s.clientSequence);
    EXPECT_EQ(state.m_nSequence_Comm, s.commSequence);
    EXPECT_EQ(state.m_nSequence_Server, 0);
    EXPECT_FALSE(state.HandshakeDone);

    const std::vector<std::uint8_t> payload{9, 8, 7};
    // Sends twice, to show that the number stays put on repeated sends and does not start counting
    // before the handshake.
    for (int i = 0; i < 2; ++i) {
        state.AdvanceForSend();
        const auto message = AssembleClientMessage(MSG_CHAT_EARLY, payload, state);
        ASSERT_TRUE(message);
        EXPECT_EQ(DecodeHeader(HeaderOf(*message)).sequence, s.clientSequence);
        // The trailer is the last 17 bytes whatever the payload's length.
        const std::vector<std::uint8_t> trailer(message->end() - 17, message->end());
        EXPECT_EQ(trailer, ExpectedTrailer(payload, s.clientSequence, s.commSequence, s));
    }
}

TEST(ProtocolState, AfterTheHandshakeMessagesCarryConsecutiveNumbersWithMatchingTrailers) {
    const auto s = TestSettings();
    ProtocolState state(s);
    state.TakeHandshake(HandshakeRecord{.sequenceComm = 555, .sequenceClient = 70000, .sequenceServer = 9});
    EXPECT_TRUE(state.HandshakeDone);
    EXPECT_EQ(state.m_nSequence_Server, 9);

    const std::vector<std::uint8_t> payload{0, 1, 0, 1};
    // The handshake's 70000 is a starting point, so the first message after it carries 70001. The
    // comm number 555 goes into each trailer unchanged.
    for (std::int32_t expected : {70001, 70002}) {
        state.AdvanceForSend();
        const auto message = AssembleClientMessage(MSG_START, payload, state);
        ASSERT_TRUE(message);
        EXPECT_EQ(DecodeHeader(HeaderOf(*message)).sequence, expected);
        const std::vector<std::uint8_t> trailer(message->end() - 17, message->end());
        EXPECT_EQ(trailer, ExpectedTrailer(payload, expected, 555, s));
    }

    // Everything the handshake set is undone, so the state can serve a new connection that begins
    // with the initial values.
    state.Reset();
    EXPECT_EQ(state.m_nSequence_Client, s.clientSequence);
    EXPECT_EQ(state.m_nSequence_Comm, s.commSequence);
    EXPECT_EQ(state.m_nSequence_Server, 0);
    EXPECT_FALSE(state.HandshakeDone);
}

TEST(ProtocolState, SequenceWrapsAroundWithoutOverflow) {
    ProtocolState state(TestSettings());
    // Signed overflow is undefined in C++, so a plain signed increment of INT32_MAX could not be
    // relied on to give INT32_MIN.
    state.TakeHandshake(HandshakeRecord{.sequenceComm = 1, .sequenceClient = INT32_MAX, .sequenceServer = 0});
    state.AdvanceForSend();
    EXPECT_EQ(state.m_nSequence_Client, INT32_MIN);
}

TEST(IntegrityTrailer, CheckRefusesAnyChangedByteOrOtherNumbers) {
    const auto s = TestSettings();
    const std::vector<std::uint8_t> payload{5, 6, 7};
    const IntegrityTrailer good = ComputeTrailer(payload, 10, 20, s);
    EXPECT_TRUE(CheckTrailer(payload, good, 10, 20, s));
    EXPECT_FALSE(CheckTrailer(payload, good, 11, 20, s));
    EXPECT_FALSE(CheckTrailer(payload, good, 10, 21, s));
    // The first 16 bytes are the correct digest; without the closing zero the trailer is still
    // refused.
    EXPECT_FALSE(CheckTrailer(payload, std::span(good).first(16), 10, 20, s));
    // The loop takes in the closing zero as well, which the flip turns into 1.
    for (std::size_t i = 0; i < good.size(); ++i) {
        IntegrityTrailer bad = good;
        bad[i] ^= 1;
        EXPECT_FALSE(CheckTrailer(payload, bad, 10, 20, s)) << "byte " << i;
    }
    auto otherConstant = s;
    otherConstant.trailerConstant ^= 1;
    EXPECT_FALSE(CheckTrailer(payload, good, 10, 20, otherConstant));
}

} // namespace
} // namespace tavlero
