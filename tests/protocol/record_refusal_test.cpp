/*
 * Feeds damaged or contradictory bodies to the list, resume and chat decoders and checks which
 * ProtocolError comes back, not just that decoding fails. Valid bodies are decoded next to the bad
 * ones, so that a refusal can be put down to the one thing changed. ErrorOf unwraps the failures,
 * and ChatWire builds chat bodies whose parts need not agree.
 */
#include "protocol/chat_body.h"
#include "protocol/game_records.h"
#include "protocol/record_lists.h"
#include "protocol/wire_io.h"

#include <gtest/gtest.h>

namespace tavlero {
namespace {

// A result that succeeded has no error to read, so kStreamFailed stands in; no test here expects
// it, so the caller's comparison fails too.
template <class T> ProtocolError ErrorOf(const Result<T>& result) {
    EXPECT_FALSE(result);
    return result ? ProtocolError::kStreamFailed : result.error();
}

TEST(PersonList, TakesOnlyWholeMultiplesOf256) {
    const std::vector<std::uint8_t> two(512, 0);
    const auto persons = DecodePersonList(two);
    ASSERT_TRUE(persons);
    EXPECT_EQ(persons->size(), 2u);

    EXPECT_EQ(ErrorOf(DecodePersonList(std::vector<std::uint8_t>(300, 0))), ProtocolError::kNotWholeRecords);
    EXPECT_EQ(ErrorOf(DecodePersonList(std::vector<std::uint8_t>(255, 0))), ProtocolError::kNotWholeRecords);
    // An empty person list is an error of its own, while an empty avatar body is a valid list of
    // none.
    EXPECT_EQ(ErrorOf(DecodePersonList({})), ProtocolError::kNoRecords);
}

TEST(PersonList, ARecordWithAnUnterminatedNameRefusesTheList) {
    std::vector<std::uint8_t> body(512, 0);
    std::fill_n(body.begin() + 256 + 38, 34, 'n'); // the second person's nickname fills its field
    EXPECT_EQ(ErrorOf(DecodePersonList(body)), ProtocolError::kMissingTerminator);
}

TEST(AvatarEntries, TakeAtMost64WholeEntries) {
    EXPECT_EQ(DecodeAvatarEntries(std::vector<std::uint8_t>(64 * 176, 0))->size(), 64u);
    EXPECT_EQ(ErrorOf(DecodeAvatarEntries(std::vector<std::uint8_t>(65 * 176, 0))),
              ProtocolError::kTooManyEntries);
    EXPECT_EQ(ErrorOf(DecodeAvatarEntries(std::vector<std::uint8_t>(176 + 1, 0))),
              ProtocolError::kNotWholeRecords);
    EXPECT_EQ(DecodeAvatarEntries({})->size(), 0u);
}

TEST(MoveList, TakesOnlyWhole20ByteRecords) {
    EXPECT_EQ(DecodeMoveList(std::vector<std::uint8_t>(60, 0))->size(), 3u);
    EXPECT_EQ(ErrorOf(DecodeMoveList(std::vector<std::uint8_t>(59, 0))), ProtocolError::kNotWholeRecords);
}

TEST(ResumeRequest, RefusesABodyThatDisagreesWithItsMoveCount) {
    ResumeRequest request;
    request.moves.resize(2);
    auto bytes = *request.Encode();
    ASSERT_TRUE(ResumeRequest::Decode(bytes));

    // The intact body is 44 + 2 * 20 = 84 bytes. 43 bytes cannot hold the header, 83 leave a
    // broken second move, and 64 hold one whole move while the header still says two.
    EXPECT_EQ(ErrorOf(ResumeRequest::Decode(std::span(bytes).first(43))), ProtocolError::kWrongSize);
    EXPECT_EQ(ErrorOf(ResumeRequest::Decode(std::span(bytes).first(bytes.size() - 1))),
              ProtocolError::kNotWholeRecords);
    EXPECT_EQ(ErrorOf(ResumeRequest::Decode(std::span(bytes).first(44 + 20))), ProtocolError::kCountMismatch);
    WireWriter(bytes).PutI16(40, -2);
    EXPECT_EQ(ErrorOf(ResumeRequest::Decode(bytes)), ProtocolError::kCountMismatch);
}

TEST(ResumeRequest, RefusesMoreMovesThanOneMessageHolds) {
    ResumeRequest request;
    // The division gives 1633 moves: 44 + 1633 * 20 + 49 = 32753 fits into 32767, and one more
    // move makes 32773.
    request.moves.resize((32767 - 49 - 44) / 20);
    EXPECT_TRUE(request.Encode());
    request.moves.emplace_back();
    EXPECT_EQ(ErrorOf(request.Encode()), ProtocolError::kMessageTooLarge);
}

// The length field and the closing zero byte are given apart from the text so that they can
// contradict it.
std::vector<std::uint8_t> ChatWire(std::string_view text, std::int16_t lengthField, bool zero) {
    std::vector<std::uint8_t> body(48, 0);
    WireWriter(body).PutI16(44, lengthField);
    body.insert(body.end(), text.begin(), text.end());
    if (zero) {
        body.push_back(0);
    }
    return body;
}

TEST(ChatBody, RefusesATextWithoutItsZeroByteOrWithAWrongLength) {
    ASSERT_TRUE(ChatBody::Decode(ChatWire("hello", 5, true)));

    struct Case {
        const char* what;
        std::vector<std::uint8_t> body;
        ProtocolError error;
    };
    // The first two bodies have exactly the size their length asks for (48 + 5 + 1 = 54 for
    // "hello!"), so the missing zero byte is the one fault left. The view with the explicit 5
    // keeps what follows the zero inside the text, where a plain literal would end.
    std::vector<Case> cases{
        {"no zero byte", ChatWire("hello!", 5, false), ProtocolError::kMissingTerminator},
        {"no zero byte, length counts all", ChatWire("hello", 4, false), ProtocolError::kMissingTerminator},
        {"zero byte inside the text", ChatWire(std::string_view("he\0lo", 5), 5, true),
         ProtocolError::kMissingTerminator},
        {"length says more than the body", ChatWire("hello", 9, true), ProtocolError::kWrongSize},
        {"length says less than the body", ChatWire("hello", 2, true), ProtocolError::kWrongSize},
        {"negative length", ChatWire("hello", -1, true), ProtocolError::kTextTooLong},
        {"above 400 bytes", ChatWire(std::string(401, 'a'), 401, true), ProtocolError::kTextTooLong},
        {"shorter than the fixed part", std::vector<std::uint8_t>(48, 0), ProtocolError::kWrongSize},
        {"empty", {}, ProtocolError::kWrongSize},
    };
    auto unterminatedFace = ChatWire("hi", 2, true);
    std::fill_n(unterminatedFace.begin() + 8, 20, 'f');
    cases.push_back({"font face without zero byte", unterminatedFace, ProtocolError::kMissingTerminator});
    for (const auto& c : cases) {
        EXPECT_EQ(ErrorOf(ChatBody::Decode(c.body)), c.error) << c.what;
    }
    EXPECT_TRUE(ChatBody::Decode(ChatWire(std::string(400, 'a'), 400, true)));
}

} // namespace
} // namespace tavlero
