/*
 * Feeds streams of server messages to ClientBoundReader and checks which messages or errors come
 * out. The helpers build the input: ServerSends frames a body behind a 32-byte header, Body
 * encodes a record and Join strings the parts together. Feed gives a list of results, which
 * Messages unwraps for comparison. The central case is message 663, whose 28-byte record carries a
 * move count; the moves behind it come out as a further message, MSG_RESTORE_MOVES, so one framed
 * 663 can give two results. A refused length ends the stream, and so does a bad digest unless a
 * handler is set for it.
 */
#include "protocol/client_bound_reader.h"
#include "protocol/game_records.h"
#include "protocol/message_assembly.h"
#include "protocol/person_wire_record.h"
#include "protocol/record_lists.h"
#include "test_settings.h"

#include <gtest/gtest.h>
#include <tuple>

namespace tavlero {
namespace {

using test::TestSettings;

// Dereferences the result without a check, so a body passed here must fit one message, at most
// 32735 bytes. Cases that need an impossible length call EncodeHeader instead.
std::vector<std::uint8_t> ServerSends(MessageType type, std::span<const std::uint8_t> body) {
    return *AssembleServerMessage(type, body, 0, TestSettings());
}

// Copies the encoded record into a vector, so that records of different sizes share one type and
// can go through Join.
template <class R> std::vector<std::uint8_t> Body(const R& r) {
    const auto e = r.Encode();
    return std::vector<std::uint8_t>(e.begin(), e.end());
}

std::vector<std::uint8_t> Join(std::initializer_list<std::vector<std::uint8_t>> parts) {
    std::vector<std::uint8_t> out;
    for (const auto& p : parts) {
        out.insert(out.end(), p.begin(), p.end());
    }
    return out;
}

// A failed result is reported without ending the test and is left out, so the caller's comparison
// still runs with one message fewer. The error text is evaluated in the failure branch alone,
// hence r.error() is not touched on a good result.
std::vector<ServerMessage> Messages(const std::vector<Result<ServerMessage>>& results) {
    std::vector<ServerMessage> out;
    for (const auto& r : results) {
        EXPECT_TRUE(r) << DescribeProtocolError(r.error());
        if (r) {
            out.push_back(*r);
        }
    }
    return out;
}

TEST(ClientBoundReader, ReadsRestoreMovesAsTheirOwnMessageForEverySplit) {
    const GameSettings settings{.TotalTime = 1200, .MoveTime = 60, .firstMoveSeat = 1};
    RestoreState restore;
    // The count tells the reader how many move bytes follow the record: 2 moves of 20 bytes each
    // give the 40 in the expected list.
    restore.moveCount = 2;
    const std::vector<MoveRecord> moves{MoveRecord{.from = 32, .to = 28, .pieceKind = 6},
                                        MoveRecord{.from = 19, .to = 23, .side = 1, .pieceKind = 6}};
    const auto moveBytes = EncodeMoveList(moves);
    const auto restoreBody = Join({Body(restore), moveBytes});
    PersonWireRecord person;
    person.id = 5;
    const auto persons = EncodePersonList(std::vector<PersonWireRecord>{person});
    RestoreState empty; // no moves: the next header follows at once

    const auto stream =
        Join({ServerSends(MSG_GAME_SETTINGS, Body(settings)), ServerSends(MSG_RESTORE_TABLE, restoreBody),
              ServerSends(MSG_RESTORE_TABLE, Body(empty)), ServerSends(MSG_RESTORE_END, {}),
              ServerSends(MSG_PERSON_LIST, persons)});
    // Five messages are sent and six expected: the first restore splits into its 28-byte record
    // and 40 bytes of moves, while the one with no moves gives its record alone. The middle number
    // is the body's length without the header, so MSG_RESTORE_END has 0.
    const std::vector<ServerMessage> expected{
        {MSG_GAME_SETTINGS, 14, Body(settings)},
        {MSG_RESTORE_TABLE, 28, Body(restore)},
        {MSG_RESTORE_MOVES, 40, moveBytes},
        {MSG_RESTORE_TABLE, 28, Body(empty)},
        {MSG_RESTORE_END, 0, {}},
        {MSG_PERSON_LIST, 256, persons},
    };

    ClientBoundReader whole(TestSettings());
    EXPECT_EQ(Messages(whole.Feed(stream)), expected);
    // The range leaves out 0 and the full size, where one half would be empty. A fresh reader for
    // each cut keeps a partial header or body from one round out of the next.
    for (std::size_t cut = 1; cut < stream.size(); ++cut) {
        ClientBoundReader reader(TestSettings());
        auto got = Messages(reader.Feed(std::span(stream).first(cut)));
        const auto rest = Messages(reader.Feed(std::span(stream).subspan(cut)));
        got.insert(got.end(), rest.begin(), rest.end());
        ASSERT_EQ(got, expected) << "cut at " << cut;
    }
    ClientBoundReader bytewise(TestSettings());
    std::vector<ServerMessage> got;
    // With one byte per call the reader has to carry an unfinished header, body or move list over
    // from call to call.
    for (std::uint8_t b : stream) {
        const auto one = Messages(bytewise.Feed(std::span(&b, 1)));
        got.insert(got.end(), one.begin(), one.end());
    }
    EXPECT_EQ(got, expected);
}

TEST(ClientBoundReader, ReadsTheFixedBodiesOfRestoreBeginAndIdle) {
    const RestoreSettings idle{.firstMoveSeat = 1, .TotalTime = 900};
    const auto stream = Join({ServerSends(MSG_RESTORE_BEGIN, std::vector<std::uint8_t>(40, 1)),
                              ServerSends(MSG_RESTORE_IDLE, Body(idle))});
    ClientBoundReader reader(TestSettings());
    const auto got = Messages(reader.Feed(stream));
    // Stops the test on a wrong count, because got[0] and got[1] are read next.
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].type, MSG_RESTORE_BEGIN);
    EXPECT_EQ(got[0].body.size(), 40u);
    EXPECT_EQ(*RestoreSettings::Decode(got[1].body), idle);
}

TEST(ClientBoundReader, RefusesWhatWouldLoseTheFramingOrExceedTheBound) {
    const auto s = TestSettings();
    RestoreState huge;
    huge.moveCount = 2000; // 40000 bytes of moves
    auto badDigest = ServerSends(MSG_GAME_BEGIN, std::vector<std::uint8_t>(4, 0));
    // Byte 7 is the low byte of the big-endian length, so the flip turns 4 into 5. The digest
    // covers the length and no longer matches, which leaves no reliable place to look for the next
    // header.
    badDigest[7] ^= 1;
    // A bare header, because a body of 40000 bytes could not be assembled. The reader has to
    // refuse on the length alone.
    const auto oversized = EncodeHeader(MSG_PERSON_LIST, 40000, 0, s);
    const std::vector<std::pair<std::vector<std::uint8_t>, ProtocolError>> cases{
        {std::vector<std::uint8_t>(oversized.begin(), oversized.end()), ProtocolError::kLengthOutOfRange},
        {ServerSends(MSG_RESTORE_TABLE, Body(huge)), ProtocolError::kLengthOutOfRange},
        {badDigest, ProtocolError::kBadHeaderDigest},
    };
    for (const auto& [bytes, error] : cases) {
        ClientBoundReader reader(s);
        auto results = reader.Feed(bytes);
        ASSERT_FALSE(results.empty());
        // The error is the last result, since nothing behind the failure can be framed any more.
        EXPECT_FALSE(results.back());
        EXPECT_EQ(results.back().error(), error);
        EXPECT_TRUE(reader.Failed());
        EXPECT_EQ(reader.Pending(), 0u);
        // The failure outlasts the call: the buffered bytes are gone, and even a well-formed
        // message now yields a single kStreamFailed.
        const auto later = reader.Feed(ServerSends(MSG_RESTORE_END, {}));
        ASSERT_EQ(later.size(), 1u);
        EXPECT_EQ(later[0].error(), ProtocolError::kStreamFailed);
    }
}

// A whole message is at most 32767 bytes, so a server's body at most 32735 behind its header.
TEST(ClientBoundReader, TakesBodiesUpToTheMessageBound) {
    // The header alone decides. A refusal comes before any body byte arrives, while an accepted
    // length leaves Feed without a result and Want at the full body length.
    for (const auto& [length, readable] : {std::pair{32735u, true}, std::pair{32736u, false}}) {
        ClientBoundReader reader(TestSettings());
        const auto header = EncodeHeader(MSG_PERSON_LIST, length, 0, TestSettings());
        const auto results = reader.Feed(header);
        EXPECT_EQ(reader.Failed(), !readable) << length;
        EXPECT_EQ(results.empty(), readable) << length;
        if (readable) {
            EXPECT_EQ(reader.Want(), length);
        }
    }
}

// A 663's moves must fit one message with their record: (32735 - 28) / 20 = 1635 of them, not one more.
TEST(ClientBoundReader, TakesARestoreOfAsManyMovesAsFitAMessageAndNotOneMore) {
    // The division drops a remainder of 7: 1635 moves make 28 + 32700 = 32728 bytes, while 1636
    // would need 32748.
    constexpr std::int16_t kMostMoves = (32735 - RestoreState::kSize) / 20;
    for (const auto& [moves, readable] :
         {std::pair{kMostMoves, true}, std::pair{std::int16_t(kMostMoves + 1), false}}) {
        RestoreState restore;
        restore.moveCount = moves;
        ClientBoundReader reader(TestSettings());
        // The record arrives without its moves. With an acceptable count it comes out at once as a
        // message of its own; otherwise the one result is the error, given before any move is
        // sent.
        const auto results = reader.Feed(ServerSends(MSG_RESTORE_TABLE, Body(restore)));
        ASSERT_EQ(results.size(), 1u) << moves;
        EXPECT_EQ(bool(results[0]), readable) << moves;
        EXPECT_EQ(reader.Failed(), !readable) << moves;
        if (readable) {
            EXPECT_EQ(reader.Want(), std::size_t(moves) * 20) << "the moves come next";
        } else {
            EXPECT_EQ(results[0].error(), ProtocolError::kLengthOutOfRange);
        }
    }
}

TEST(ClientBoundReader, LosesTheStreamWhereALengthDisagreesWithHowItsMessageIsRead) {
    RestoreState threeMoves;
    threeMoves.moveCount = 3;
    const auto header = [](MessageType type, std::uint32_t length) {
        const auto h = EncodeHeader(type, length, 0, TestSettings());
        return std::vector<std::uint8_t>(h.begin(), h.end());
    };
    // A 663's length is 28 for the record alone, or 28 plus a multiple of 20. 30 leaves 2 bytes
    // over and is refused from the header. 68 leaves 40, which is two whole moves, so the reader
    // needs the record's count of 3 to see the disagreement.
    const std::vector<std::tuple<const char*, std::vector<std::uint8_t>, ProtocolError>> cases{
        {"661 not 40", header(MSG_RESTORE_BEGIN, 41), ProtocolError::kLengthOutOfRange},
        {"662 not 18", header(MSG_RESTORE_IDLE, 17), ProtocolError::kLengthOutOfRange},
        {"3010 not 28", header(MSG_SEQUENCE_HANDSHAKE, 256), ProtocolError::kLengthOutOfRange},
        {"663 not whole moves", header(MSG_RESTORE_TABLE, 30), ProtocolError::kLengthOutOfRange},
        {"663 counting two of its three moves", Join({header(MSG_RESTORE_TABLE, 68), Body(threeMoves)}),
         ProtocolError::kCountMismatch},
    };
    for (const auto& [name, bytes, error] : cases) {
        ClientBoundReader reader(TestSettings());
        const auto results = reader.Feed(bytes);
        ASSERT_EQ(results.size(), 1u) << name;
        EXPECT_FALSE(results[0]) << name;
        EXPECT_EQ(results[0].error(), error) << name;
    }
}

TEST(ClientBoundReader, ReadsA663TheSameWhetherItsLengthCountsItsMovesOrNot) {
    RestoreState restore;
    restore.moveCount = 1;
    const auto move = EncodeMoveList(std::vector<MoveRecord>{MoveRecord{.from = 32, .to = 28}});
    // 28 counts the record alone and 48 = 28 + 20 counts its one move too. The bytes behind the
    // header are the same, and the MSG_RESTORE_END after them shows that the reader finds the next
    // header both times.
    for (const std::uint32_t length : {28u, 48u}) {
        const auto h = EncodeHeader(MSG_RESTORE_TABLE, length, 0, TestSettings());
        const auto stream = Join({std::vector<std::uint8_t>(h.begin(), h.end()), Body(restore), move,
                                  ServerSends(MSG_RESTORE_END, {})});
        ClientBoundReader reader(TestSettings());
        const std::vector<ServerMessage> expected{
            {MSG_RESTORE_TABLE, 28, Body(restore)}, {MSG_RESTORE_MOVES, 20, move}, {MSG_RESTORE_END, 0, {}}};
        EXPECT_EQ(Messages(reader.Feed(stream)), expected) << length;
    }
}

// The table shows a bad digest to the user and reads the header as it stands.
TEST(ClientBoundReader, WithABadDigestHandlerReadsOn) {
    auto message = ServerSends(MSG_GAME_BEGIN, std::vector<std::uint8_t>{0, 1, 0, 0});
    // The digest takes bytes 12 to 27, so type and length stay as sent and the body can still be
    // found.
    message[20] ^= 0x40; // inside the digest
    ClientBoundReader reader(TestSettings());
    std::vector<MessageHeader> reported;
    // Set before the first Feed, as the handler is called while the header is read.
    reader.OnBadDigest([&](const MessageHeader& h) { reported.push_back(h); });
    EXPECT_EQ(reader.Want(), 32u);
    // The report comes with the header, ahead of the body, and is not a result of its own: the
    // list stays empty.
    EXPECT_TRUE(reader.Feed(std::span(message).first(32)).empty());
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_EQ(reported[0].type, MSG_GAME_BEGIN);
    EXPECT_EQ(reported[0].length, 4u);
    EXPECT_EQ(reader.Want(), 4u);
    const auto got = Messages(reader.Feed(std::span(message).subspan(32)));
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].type, MSG_GAME_BEGIN);
    EXPECT_FALSE(reader.Failed());
}

} // namespace
} // namespace tavlero
