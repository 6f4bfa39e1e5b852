/*
 * Tests the wire form of the protocol records: sizes, offsets, byte order and the way back from
 * bytes to fields. The parameterized suite runs the same five checks over the specs from
 * AllRecordSpecs, each spec hiding its record type behind RecordSpecBase. The tests below it take
 * what one generic spec cannot express: known bytes written out by hand, text that must be
 * shortened, and bodies whose size depends on their content.
 */
#include "protocol/record_lists.h"
#include "protocol/wire_io.h"
#include "record_specs.h"

#include <gtest/gtest.h>

namespace tavlero {
namespace {

using test::AllRecordSpecs;
using test::RecordSpecBase;

class RecordLayout : public testing::TestWithParam<std::shared_ptr<const RecordSpecBase>> {};

TEST_P(RecordLayout, HasItsFixedSize) {
    GetParam()->CheckSize();
}
TEST_P(RecordLayout, EveryFieldSitsAtItsOffsetBothWays) {
    GetParam()->CheckFieldOffsets();
}
TEST_P(RecordLayout, EncodeThenDecodeGivesTheSameFields) {
    GetParam()->CheckRoundTrip();
}
TEST_P(RecordLayout, ReservedAndUnreadBytesAreZeroAndIgnored) {
    GetParam()->CheckUncoveredBytesIgnored();
}
TEST_P(RecordLayout, BodyShorterOrLongerThanTheRecordIsRefused) {
    GetParam()->CheckWrongSizesRefused();
}

INSTANTIATE_TEST_SUITE_P(AllRecords, RecordLayout, testing::ValuesIn(AllRecordSpecs()),
                         [](const testing::TestParamInfo<RecordLayout::ParamType>& info) {
                             // Googletest refuses spaces, punctuation and repeated names here, so
                             // the names must still differ after stripping. "ChatBody (fixed part,
                             // empty text)" becomes ChatBodyfixedpartemptytext.
                             std::string name;
                             for (char c : info.param->Name()) {
                                 if (std::isalnum(static_cast<unsigned char>(c))) {
                                     name += c;
                                 }
                             }
                             return name;
                         });

TEST(MoveWireRecord, MatchesTheKnownWireBytes) {
    MoveWireRecord record;
    record.move = MoveRecord{
        .from = 31, .to = 22, .side = 1, .pieceKind = 6, .routeIndex = 0, .moveNumber = 12, .clock = 7};
    // Written out by hand because a round trip would still pass if Encode and Decode shared the
    // same wrong byte order. Values go high byte first: from 31 is 00 00 00 1F at offset 8, clock
    // 7 is 00 07 at 16. Bytes 6 and 7 belong to no field.
    const std::array<std::uint8_t, 20> expected{0x00, 0x00, 0x00, 0x01, 0x00, 0x06, 0x00, 0x00, 0x00, 0x00,
                                                0x00, 0x1F, 0x00, 0x00, 0x00, 0x16, 0x00, 0x07, 0x00, 0x0C};
    EXPECT_EQ(record.Encode(), expected);
    const auto decoded = MoveWireRecord::Decode(expected);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->move, record.move);
}

TEST(MagicActionRecord, LengthFieldTellsTheTextBytesWrittenAndTextIsShortenedOnACharacterBoundary) {
    MagicActionRecord record;
    record.text = "abc";
    EXPECT_EQ(WireReader(record.Encode()).I16(26), 3);

    // 198 ASCII bytes and then a double-byte character: the character does not fit into 199 bytes.
    record.text = std::string(198, 'a') + "\xc4\xe3";
    // The field is 200 bytes wide with one kept for the zero byte. 198 + 2 would need all 200, so
    // the whole character goes and the length field reports 198, not the original length.
    const auto bytes = record.Encode();
    EXPECT_EQ(WireReader(bytes).I16(26), 198);
    const auto decoded = MagicActionRecord::Decode(bytes);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->text, std::string(198, 'a'));
}

TEST(ChatBody, RoundTripsItsTextAndIsTextLengthPlus49Bytes) {
    ChatBody chat;
    chat.senderId = 42;
    chat.seatno = 0;
    chat.watchno = -1;
    chat.fontFace = "\xcb\xce\xcc\xe5";
    chat.text = "\xc4\xe3\xba\xc3, good game";
    const auto bytes = chat.Encode();
    // 48 fixed bytes, 15 text bytes and the closing zero byte: 64 in all.
    ASSERT_EQ(bytes.size(), chat.text.size() + 49);
    EXPECT_EQ(WireReader(bytes).I16(44), static_cast<std::int16_t>(chat.text.size()));
    EXPECT_EQ(bytes.back(), 0);
    EXPECT_EQ(std::string(bytes.begin() + 48, bytes.end() - 1), chat.text);
    const auto decoded = ChatBody::Decode(bytes);
    ASSERT_TRUE(decoded) << DescribeProtocolError(decoded.error());
    EXPECT_EQ(*decoded, chat);
}

TEST(ChatBody, EncodingShortensTextTo400BytesWithoutCuttingACharacter) {
    ChatBody chat;
    // 399 + 2 is over 400, so the cut falls before the character; the byte left free is not filled
    // from the tail.
    chat.text = std::string(399, 'a') + "\xc4\xe3" + "tail";
    const auto bytes = chat.Encode();
    EXPECT_EQ(bytes.size(), 399u + 49u);
    const auto decoded = ChatBody::Decode(bytes);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->text, std::string(399, 'a'));
}

TEST(ResumeRequest, RoundTripsWithItsMovesAndCountsThem) {
    ResumeRequest request;
    request.header.requesterSeat = 1;
    request.header.timeStamp = 1700000000;
    request.header.userId = {11, 12};
    request.header.side = {1, 0};
    request.header.moveCount = 99; // written from the moves
    request.moves = {
        MoveRecord{.from = 32, .to = 28, .side = 0, .pieceKind = 6, .moveNumber = 1, .clock = 3},
        MoveRecord{.from = 19, .to = 23, .side = 1, .pieceKind = 6, .moveNumber = 2, .clock = 4},
        MoveRecord{.from = 28, .to = 19, .side = 0, .pieceKind = 6, .routeIndex = 1, .moveNumber = 3}};
    const auto bytes = request.Encode();
    ASSERT_TRUE(bytes);
    ASSERT_EQ(bytes->size(), 44u + 3u * 20u);
    // The 99 set above must not reach the wire: the count at offset 40 follows the three moves.
    EXPECT_EQ(WireReader(*bytes).I16(40), 3);
    const auto decoded = ResumeRequest::Decode(*bytes);
    ASSERT_TRUE(decoded) << DescribeProtocolError(decoded.error());
    EXPECT_EQ(decoded->moves, request.moves);
    EXPECT_EQ(decoded->header.moveCount, 3);
    EXPECT_EQ(decoded->header.userId, request.header.userId);
}

TEST(RecordLists, PersonsAvatarsAndMovesRoundTrip) {
    PersonWireRecord a;
    a.id = 1;
    a.nickname = "one";
    PersonWireRecord b;
    b.id = 2;
    b.nickname = "two";
    const std::vector<PersonWireRecord> persons{a, b};
    const auto personBytes = EncodePersonList(persons);
    ASSERT_EQ(personBytes.size(), 512u);
    const auto decodedPersons = DecodePersonList(personBytes);
    ASSERT_TRUE(decodedPersons);
    EXPECT_EQ(*decodedPersons, persons);

    // 64 entries are the most the decoder takes. Their ids differ, so entries that changed places
    // would be noticed.
    std::vector<AvatarEntry> avatars(64);
    for (std::size_t i = 0; i < avatars.size(); ++i) {
        avatars[i].personId = static_cast<std::uint32_t>(i + 1);
    }
    const auto avatarBytes = EncodeAvatarEntries(avatars);
    ASSERT_EQ(avatarBytes.size(), 64u * 176u);
    const auto decodedAvatars = DecodeAvatarEntries(avatarBytes);
    ASSERT_TRUE(decodedAvatars);
    EXPECT_EQ(*decodedAvatars, avatars);

    const std::vector<MoveRecord> moves{MoveRecord{.from = 1, .to = 7},
                                        MoveRecord{.from = 46, .to = 41, .side = 1}};
    const auto moveBytes = EncodeMoveList(moves);
    ASSERT_EQ(moveBytes.size(), 40u);
    EXPECT_EQ(*DecodeMoveList(moveBytes), moves);
}

} // namespace
} // namespace tavlero
