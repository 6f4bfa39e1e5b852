/*
 * Holds a hand-written description of the wire records, giving name, size, a sample value and the
 * offset of each listed field, together with the generic checks that compare the codecs with it.
 * AllRecordSpecs builds the RecordSpec objects and hands them out as RecordSpecBase pointers, so
 * one parameterized suite can run the checks without knowing the record types. The checks share no
 * changing state: a spec stays const and every check encodes its own bytes. Sizes and offsets are
 * typed in rather than taken from the codecs, so an unintended layout change shows up as a
 * failure.
 */
#include "record_specs.h"

#include "protocol/wire_io.h"

#include <gtest/gtest.h>
#include <set>

namespace tavlero::test {
namespace {

// Widths other than 2 are written as 32 bits, so number fields must be 2 or 4 bytes wide.
// WireWriter decides the byte order, which comparisons built on these bytes take as given; the
// MoveWireRecord test with its literal bytes pins it down.
std::vector<std::uint8_t> MarkerBytes(std::size_t width) {
    std::vector<std::uint8_t> out(width);
    WireWriter w(out);
    if (width == 2) {
        w.PutU16(0, kMarker16);
    } else {
        w.PutU32(0, kMarker32);
    }
    return out;
}

// Binds the checks to one record type R, which must be default-constructible, copyable and
// comparable with ==, have a static Decode and work with EncodeBytes. Access to R's members stays
// in the FieldSpec callbacks, so the checks need no knowledge of them.
template <class R> class RecordSpec final : public RecordSpecBase {
public:
    RecordSpec(std::string name, std::size_t size, R sample, std::vector<FieldSpec<R>> fields)
        : m_name(std::move(name)), m_size(size), m_sample(std::move(sample)), m_fields(std::move(fields)) {}

    std::string Name() const override { return m_name; }

    // Tries the default value and the sample, since the size must not depend on what the fields
    // hold.
    void CheckSize() const override {
        EXPECT_EQ(EncodeBytes(R{}).size(), m_size);
        EXPECT_EQ(EncodeBytes(m_sample).size(), m_size);
    }

    // Sets one field at a time on a default record and compares the encoding byte by byte with
    // that of the untouched record, so a field written elsewhere fails both where it is missing
    // and where it lands. The reverse half patches the default bytes and decodes them, which
    // catches a Decode that reads from another place than Encode writes.
    void CheckFieldOffsets() const override {
        const R base{};
        const auto baseBytes = EncodeBytes(base);
        // Derived bytes, such as a length counted from a text, can change when another field is
        // set, so they are collected before the comparison starts.
        std::set<std::size_t> derived;
        for (const auto& field : m_fields) {
            if (field.derived) {
                for (std::size_t i = 0; i < field.width; ++i) {
                    derived.insert(field.offset + i);
                }
            }
        }
        for (const auto& field : m_fields) {
            if (field.derived) {
                continue;
            }
            SCOPED_TRACE(m_name + "." + field.name);
            // Starting from the default each time keeps earlier fields out of this comparison.
            R set = base;
            std::vector<std::uint8_t> expectedAt;
            if (field.text) {
                // Longer than the field: shortened to width - 1, the zero byte stays inside the field.
                field.setText(set, std::string(field.width + 3, 'x'));
                // For a 34-byte name, 37 characters go in and 33 plus the zero byte must come out.
                expectedAt.assign(field.width - 1, 'x');
                expectedAt.push_back(0);
            } else {
                field.setMarker(set);
                expectedAt = MarkerBytes(field.width);
            }
            const auto bytes = EncodeBytes(set);
            ASSERT_EQ(bytes.size(), baseBytes.size());
            for (std::size_t i = 0; i < bytes.size(); ++i) {
                if (i >= field.offset && i < field.offset + field.width) {
                    EXPECT_EQ(bytes[i], expectedAt[i - field.offset]) << "byte " << i;
                } else if (!derived.contains(i)) {
                    EXPECT_EQ(bytes[i], baseBytes[i]) << "byte " << i << " changed";
                }
            }

            // And back: bytes at the field's offset decode into that field.
            auto wire = baseBytes;
            if (field.text) {
                // Fills the field as far as it may go, leaving the zero byte of the default
                // encoding in the last place. Derived bytes are not adjusted: in MagicActionRecord
                // the length at offset 26 still says 0, so the text has to be found by its zero
                // byte and not by that length.
                std::fill_n(wire.begin() + static_cast<std::ptrdiff_t>(field.offset), field.width - 1, 'y');
                const auto decoded = R::Decode(wire);
                ASSERT_TRUE(decoded) << DescribeProtocolError(decoded.error());
                EXPECT_EQ(field.getText(*decoded), std::string(field.width - 1, 'y'));
                // Without its zero byte the text is refused.
                wire[field.offset + field.width - 1] = 'y';
                const auto unterminated = R::Decode(wire);
                ASSERT_FALSE(unterminated);
                EXPECT_EQ(unterminated.error(), ProtocolError::kMissingTerminator);
            } else {
                const auto marker = MarkerBytes(field.width);
                std::copy(marker.begin(), marker.end(),
                          wire.begin() + static_cast<std::ptrdiff_t>(field.offset));
                const auto decoded = R::Decode(wire);
                ASSERT_TRUE(decoded) << DescribeProtocolError(decoded.error());
                EXPECT_TRUE(field.hasMarker(*decoded));
            }
        }
    }

    // Covers the fields together, where the offset check takes them one by one.
    void CheckRoundTrip() const override {
        const auto bytes = EncodeBytes(m_sample);
        const auto decoded = R::Decode(bytes);
        ASSERT_TRUE(decoded) << DescribeProtocolError(decoded.error());
        EXPECT_TRUE(*decoded == m_sample);
        // A sample equal to the default would let a Decode that reads nothing pass. One differing
        // field is enough to satisfy this line, so it does not replace choosing the other values
        // with care.
        EXPECT_FALSE(m_sample == R{}) << "the sample must set its fields";
    }

    // Bytes that no field claims must go out as 0 and be ignored on the way in. Derived fields
    // count as claimed: overwriting the closing zero byte of a ChatBody, for one, would get the
    // body refused.
    void CheckUncoveredBytesIgnored() const override {
        std::set<std::size_t> covered;
        for (const auto& field : m_fields) {
            for (std::size_t i = 0; i < field.width; ++i) {
                covered.insert(field.offset + i);
            }
        }
        auto bytes = EncodeBytes(m_sample);
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            if (!covered.contains(i)) {
                EXPECT_EQ(bytes[i], 0) << "reserved byte " << i << " is sent as 0";
                // Filled in during the loop, so the single decode below meets all the gaps at
                // once.
                bytes[i] = 0xEE;
            }
        }
        const auto decoded = R::Decode(bytes);
        ASSERT_TRUE(decoded) << DescribeProtocolError(decoded.error());
        EXPECT_TRUE(*decoded == m_sample) << "reserved and unread bytes take no part";
    }

    void CheckWrongSizesRefused() const override {
        auto bytes = EncodeBytes(m_sample);
        // One byte off in either direction must be refused, which rules out a decoder that merely
        // checks for a minimum size.
        const auto shorter = R::Decode(std::span(bytes).first(bytes.size() - 1));
        ASSERT_FALSE(shorter);
        EXPECT_EQ(shorter.error(), ProtocolError::kWrongSize);
        bytes.push_back(0);
        const auto longer = R::Decode(bytes);
        ASSERT_FALSE(longer);
        EXPECT_EQ(longer.error(), ProtocolError::kWrongSize);
        EXPECT_FALSE(R::Decode({}));
    }

private:
    std::string m_name;
    // This size and the offsets in m_fields are the expected values, so change them only when the
    // wire format itself changes.
    std::size_t m_size;
    R m_sample;
    std::vector<FieldSpec<R>> m_fields;
};

// R is named at each call because braced lists give the compiler no type to deduce; the braces
// then fill the members of R in their declared order.
template <class R>
std::shared_ptr<const RecordSpecBase> Spec(std::string name, std::size_t size, R sample,
                                           std::vector<FieldSpec<R>> fields) {
    return std::make_shared<RecordSpec<R>>(std::move(name), size, std::move(sample), std::move(fields));
}

} // namespace

// A record type is covered by the suite once its spec is pushed here. Braced samples follow the
// order in which the record declares its members, while the field lists go by wire offset, so
// reordering members can move sample values to other fields without a compile error.
std::vector<std::shared_ptr<const RecordSpecBase>> AllRecordSpecs() {
    std::vector<std::shared_ptr<const RecordSpecBase>> all;

    // One record per game message: the values at offsets 0, 2, 4, 6.
    all.push_back(Spec<TableReset>("TableReset", 6, {1, 2, 3},
                                   {TAVLERO_NUM(TableReset, unread0, 0), TAVLERO_NUM(TableReset, unread2, 2),
                                    TAVLERO_NUM(TableReset, unread4, 4)}));
    // Both sample values are 1, so the round trip cannot tell the fields apart; the offset check,
    // which marks one at a time, does.
    all.push_back(Spec<ResetAck>("ResetAck", 4, {1, 1},
                                 {TAVLERO_NUM(ResetAck, seat, 0), TAVLERO_NUM(ResetAck, ready, 2)}));
    all.push_back(
        Spec<SwapRequest>("SwapRequest", 4, {1, 0},
                          {TAVLERO_NUM(SwapRequest, requester, 0), TAVLERO_NUM(SwapRequest, nextSeat, 2)}));
    all.push_back(Spec<SwapReply>("SwapReply", 6, {0, 1, 1},
                                  {TAVLERO_NUM(SwapReply, answerer, 0), TAVLERO_NUM(SwapReply, agree, 2),
                                   TAVLERO_NUM(SwapReply, firstSeat, 4)}));
    // A negative sample shows that the field is signed: it must come back as -1 and not as 65535.
    all.push_back(
        Spec<ResumeReply>("ResumeReply", 4, {-1, 1},
                          {TAVLERO_NUM(ResumeReply, answerer, 0), TAVLERO_NUM(ResumeReply, agree, 2)}));
    all.push_back(
        Spec<StartRequest>("StartRequest", 4, {1, 1},
                           {TAVLERO_NUM(StartRequest, seat, 0), TAVLERO_NUM(StartRequest, ready, 2)}));
    all.push_back(Spec<GameBegin>(
        "GameBegin", 4, {1, 5}, {TAVLERO_NUM(GameBegin, firstSeat, 0), TAVLERO_NUM(GameBegin, unread2, 2)}));
    all.push_back(Spec<TakeBackRequest>("TakeBackRequest", 6, {1, 2, 3},
                                        {TAVLERO_NUM(TakeBackRequest, requester, 0),
                                         TAVLERO_NUM(TakeBackRequest, count, 2),
                                         TAVLERO_NUM(TakeBackRequest, third, 4)}));
    all.push_back(
        Spec<TakeBackReply>("TakeBackReply", 8, {1, 2, 3, 1},
                            {TAVLERO_NUM(TakeBackReply, requester, 0), TAVLERO_NUM(TakeBackReply, count, 2),
                             TAVLERO_NUM(TakeBackReply, third, 4), TAVLERO_NUM(TakeBackReply, agree, 6)}));
    all.push_back(Spec<DrawOffer>("DrawOffer", 6, {1, 14, 2},
                                  {TAVLERO_NUM(DrawOffer, offerer, 0), TAVLERO_NUM(DrawOffer, moveNumber, 2),
                                   TAVLERO_NUM(DrawOffer, unread4, 4)}));
    all.push_back(Spec<DrawReply>("DrawReply", 6, {0, 14, 1},
                                  {TAVLERO_NUM(DrawReply, answerer, 0), TAVLERO_NUM(DrawReply, moveNumber, 2),
                                   TAVLERO_NUM(DrawReply, agree, 4)}));
    all.push_back(Spec<AdjournRequest>("AdjournRequest", 6, {1, 9, 1},
                                       {TAVLERO_NUM(AdjournRequest, requester, 0),
                                        TAVLERO_NUM(AdjournRequest, moveNumber, 2),
                                        TAVLERO_NUM(AdjournRequest, leave, 4)}));
    // The field called zero gets a 4, so a codec that writes a constant 0 there fails.
    all.push_back(
        Spec<AdjournReply>("AdjournReply", 8, {0, 9, 1, 4},
                           {TAVLERO_NUM(AdjournReply, answerer, 0), TAVLERO_NUM(AdjournReply, moveNumber, 2),
                            TAVLERO_NUM(AdjournReply, agree, 4), TAVLERO_NUM(AdjournReply, zero, 6)}));
    all.push_back(
        Spec<ResultRecord>("ResultRecord", 8, {0, -1, 1, 12},
                           {TAVLERO_NUM(ResultRecord, sender, 0), TAVLERO_NUM(ResultRecord, kind, 2),
                            TAVLERO_NUM(ResultRecord, seat, 4), TAVLERO_NUM(ResultRecord, reason, 6)}));
    all.push_back(
        Spec<PlaytimeNotice>("PlaytimeNotice", 4, {1, 2},
                             {TAVLERO_NUM(PlaytimeNotice, seat, 0), TAVLERO_NUM(PlaytimeNotice, level, 2)}));
    // The person events, each message with its own names: a 32-bit user id, then two values.
    all.push_back(
        Spec<PersonEntered>("PersonEntered", 8, {77, 2, 1},
                            {TAVLERO_NUM(PersonEntered, userId, 0), TAVLERO_NUM(PersonEntered, closeTable, 4),
                             TAVLERO_NUM(PersonEntered, place, 6)}));
    all.push_back(Spec<PersonDisconnected>("PersonDisconnected", 8, {77, 3, 4},
                                           {TAVLERO_NUM(PersonDisconnected, userId, 0),
                                            TAVLERO_NUM(PersonDisconnected, unread4, 4),
                                            TAVLERO_NUM(PersonDisconnected, unread6, 6)}));
    all.push_back(Spec<QuitRecord>("QuitRecord", 8, {77, 1, 6},
                                   {TAVLERO_NUM(QuitRecord, userId, 0), TAVLERO_NUM(QuitRecord, seat, 4),
                                    TAVLERO_NUM(QuitRecord, reason, 6)}));
    all.push_back(Spec<ExitRequest>("ExitRequest", 8, {77, 1, 1},
                                    {TAVLERO_NUM(ExitRequest, userId, 0), TAVLERO_NUM(ExitRequest, seat, 4),
                                     TAVLERO_NUM(ExitRequest, one, 6)}));

    MoveWireRecord move;
    move.move = MoveRecord{
        .from = 31, .to = 22, .side = 1, .pieceKind = 6, .routeIndex = 2, .moveNumber = 12, .clock = 7};
    // The wire order is not the member order used above: routeIndex comes first. No entry covers
    // bytes 6 and 7, the gap before the four-byte from at 8.
    all.push_back(Spec<MoveWireRecord>(
        "MoveWireRecord", 20, move,
        {TAVLERO_NUM(MoveWireRecord, move.routeIndex, 0), TAVLERO_NUM(MoveWireRecord, move.side, 2),
         TAVLERO_NUM(MoveWireRecord, move.pieceKind, 4), TAVLERO_NUM(MoveWireRecord, move.from, 8),
         TAVLERO_NUM(MoveWireRecord, move.to, 12), TAVLERO_NUM(MoveWireRecord, move.clock, 16),
         TAVLERO_NUM(MoveWireRecord, move.moveNumber, 18)}));

    // Seven two-byte values make the 14 bytes. firstMoveSeat comes last here but second in
    // RestoreSettings, so one list cannot serve as a copy for the other.
    all.push_back(Spec<GameSettings>(
        "GameSettings", 14, {5, 1200, 60, 3, 2, 4, 1},
        {TAVLERO_NUM(GameSettings, unread0, 0), TAVLERO_NUM(GameSettings, TotalTime, 2),
         TAVLERO_NUM(GameSettings, MoveTime, 4), TAVLERO_NUM(GameSettings, MoveAllowance, 6),
         TAVLERO_NUM(GameSettings, TakeBackLimit, 8), TAVLERO_NUM(GameSettings, secondLimit, 10),
         TAVLERO_NUM(GameSettings, firstMoveSeat, 12)}));

    all.push_back(Spec<RestoreSettings>(
        "RestoreSettings", 18, {9, 1, 1200, 60, 3, 2, 4, -7, 8},
        {TAVLERO_NUM(RestoreSettings, unread0, 0), TAVLERO_NUM(RestoreSettings, firstMoveSeat, 2),
         TAVLERO_NUM(RestoreSettings, TotalTime, 4), TAVLERO_NUM(RestoreSettings, MoveTime, 6),
         TAVLERO_NUM(RestoreSettings, MoveAllowance, 8), TAVLERO_NUM(RestoreSettings, TakeBackLimit, 10),
         TAVLERO_NUM(RestoreSettings, secondLimit, 12), TAVLERO_NUM(RestoreSettings, unread14, 14),
         TAVLERO_NUM(RestoreSettings, unread16, 16)}));

    // The inner braces fill the seatValue array, whose two elements have offsets of their own.
    // moveCount is carried as a plain number: 3 comes back although no moves follow.
    all.push_back(Spec<RestoreState>(
        "RestoreState", 28, {1, 1, 2, 1200, 60, 3, 2, 4, {11, 12}, 13, 14, 37, 3},
        {TAVLERO_NUM(RestoreState, unread0, 0), TAVLERO_NUM(RestoreState, firstMoveSeat, 2),
         TAVLERO_NUM(RestoreState, unread4, 4), TAVLERO_NUM(RestoreState, TotalTime, 6),
         TAVLERO_NUM(RestoreState, MoveTime, 8), TAVLERO_NUM(RestoreState, MoveAllowance, 10),
         TAVLERO_NUM(RestoreState, TakeBackLimit, 12), TAVLERO_NUM(RestoreState, secondLimit, 14),
         TAVLERO_NUM(RestoreState, seatValue[0], 16), TAVLERO_NUM(RestoreState, seatValue[1], 18),
         TAVLERO_NUM(RestoreState, unread20, 20), TAVLERO_NUM(RestoreState, unread22, 22),
         TAVLERO_NUM(RestoreState, m_nRecoverUsedTime, 24), TAVLERO_NUM(RestoreState, moveCount, 26)}));

    // The arrays lie one after the other, both elements of result before those of gamescore, and
    // are not grouped by index. Ten four-byte values make the 40 bytes.
    all.push_back(Spec<ScoreBlock>(
        "ScoreBlock", 40, {{10, -10}, {1500, 1490}, {7, 3}, {3, 7}, {2, 2}},
        {TAVLERO_NUM(ScoreBlock, result[0], 0), TAVLERO_NUM(ScoreBlock, result[1], 4),
         TAVLERO_NUM(ScoreBlock, gamescore[0], 8), TAVLERO_NUM(ScoreBlock, gamescore[1], 12),
         TAVLERO_NUM(ScoreBlock, winnum[0], 16), TAVLERO_NUM(ScoreBlock, winnum[1], 20),
         TAVLERO_NUM(ScoreBlock, losenum[0], 24), TAVLERO_NUM(ScoreBlock, losenum[1], 28),
         TAVLERO_NUM(ScoreBlock, equalnum[0], 32), TAVLERO_NUM(ScoreBlock, equalnum[1], 36)}));

    // Unlike ResumeRequest, which counts its moves, the header alone encodes moveCount as given,
    // here 5. The count takes the two bytes at 40, so 42 and 43 are unclaimed and must be 0.
    all.push_back(Spec<ResumeHeader>(
        "ResumeHeader", 44, {1, 1700000000, 2, {1001, 1002}, {0, 1}, 1, 0, 1, 1200, 60, 3, {1, 2}, 5},
        {TAVLERO_NUM(ResumeHeader, requesterSeat, 0), TAVLERO_NUM(ResumeHeader, timeStamp, 4),
         TAVLERO_NUM(ResumeHeader, entryCount, 8), TAVLERO_NUM(ResumeHeader, userId[0], 12),
         TAVLERO_NUM(ResumeHeader, userId[1], 16), TAVLERO_NUM(ResumeHeader, side[0], 20),
         TAVLERO_NUM(ResumeHeader, side[1], 22), TAVLERO_NUM(ResumeHeader, BottomSide, 24),
         TAVLERO_NUM(ResumeHeader, firstMoveSide, 26), TAVLERO_NUM(ResumeHeader, sideToMove, 28),
         TAVLERO_NUM(ResumeHeader, TotalTime, 30), TAVLERO_NUM(ResumeHeader, MoveTime, 32),
         TAVLERO_NUM(ResumeHeader, MoveAllowance, 34), TAVLERO_NUM(ResumeHeader, takeBackCount[0], 36),
         TAVLERO_NUM(ResumeHeader, takeBackCount[1], 38), TAVLERO_NUM(ResumeHeader, moveCount, 40)}));

    // 4000000001 is above INT32_MAX (2147483647), so the id must be handled as an unsigned 32-bit
    // number to survive.
    all.push_back(
        Spec<LoginRecord>("LoginRecord", 16, {4000000001u, 17, 1, -1, 2, 3, 2},
                          {TAVLERO_NUM(LoginRecord, userId, 0), TAVLERO_NUM(LoginRecord, deskno, 4),
                           TAVLERO_NUM(LoginRecord, seatno, 6), TAVLERO_NUM(LoginRecord, watchno, 8),
                           TAVLERO_NUM(LoginRecord, servicetype, 10), TAVLERO_NUM(LoginRecord, gametype, 12),
                           TAVLERO_NUM(LoginRecord, subtype, 14)}));

    all.push_back(Spec<QuitEarlyRecord>(
        "QuitEarlyRecord", 8, {78, 1},
        {TAVLERO_NUM(QuitEarlyRecord, userId, 0), TAVLERO_NUM(QuitEarlyRecord, seat, 4)}));

    all.push_back(
        Spec<ConnectResult>("ConnectResult", 12, {3, 0, 5, 79},
                            {TAVLERO_NUM(ConnectResult, unread0, 0), TAVLERO_NUM(ConnectResult, result, 2),
                             TAVLERO_NUM(ConnectResult, unread4, 4), TAVLERO_NUM(ConnectResult, userId, 8)}));

    // Nothing is listed before offset 8, so bytes 0 to 7 must be sent as 0 and ignored. The same
    // goes for the gaps between the three numbers, which start 8 bytes apart.
    all.push_back(Spec<HandshakeRecord>("HandshakeRecord", 28, {-5, 123456789, 42},
                                        {TAVLERO_NUM(HandshakeRecord, sequenceComm, 8),
                                         TAVLERO_NUM(HandshakeRecord, sequenceClient, 16),
                                         TAVLERO_NUM(HandshakeRecord, sequenceServer, 24)}));

    all.push_back(
        Spec<LeaveRecord>("LeaveRecord", 12, {80, 1, -1, 3},
                          {TAVLERO_NUM(LeaveRecord, userId, 0), TAVLERO_NUM(LeaveRecord, seatno, 4),
                           TAVLERO_NUM(LeaveRecord, watchno, 6), TAVLERO_NUM(LeaveRecord, unread8, 8)}));

    all.push_back(
        Spec<ExitAnswer>("ExitAnswer", 16, {81, 0, 82, 1, 1},
                         {TAVLERO_NUM(ExitAnswer, answererId, 0), TAVLERO_NUM(ExitAnswer, answererSeat, 4),
                          TAVLERO_NUM(ExitAnswer, requesterId, 8), TAVLERO_NUM(ExitAnswer, requesterSeat, 12),
                          TAVLERO_NUM(ExitAnswer, refused, 14)}));

    all.push_back(
        Spec<RefusalRecord>("RefusalRecord", 12, {4, 83, 6},
                            {TAVLERO_NUM(RefusalRecord, unread0, 0), TAVLERO_NUM(RefusalRecord, userId, 4),
                             TAVLERO_NUM(RefusalRecord, unread8, 8)}));

    MagicActionRecord action;
    action.randomNumber = 32000;
    action.typeIndex = 2;
    action.actionId = 15;
    // Non-zero like zero24 below, so the codec has to carry both values whatever their names say.
    action.zero12 = 3;
    action.senderId = 84;
    action.receiverId = 85;
    action.zero24 = 4;
    // The space after the last hex escape also ends it; a letter from a to f in that place would
    // be read as part of the number.
    action.text = "\xc4\xe3\xba\xc3 hello"; // GBK bytes
    // The derived entry exempts the length from the unchanged-byte comparison and keeps the 0xEE
    // filler off it. The text closes the record: 28 + 200 = 228.
    all.push_back(Spec<MagicActionRecord>(
        "MagicActionRecord", 228, action,
        {TAVLERO_NUM(MagicActionRecord, randomNumber, 0), TAVLERO_NUM(MagicActionRecord, typeIndex, 4),
         TAVLERO_NUM(MagicActionRecord, actionId, 8), TAVLERO_NUM(MagicActionRecord, zero12, 12),
         TAVLERO_NUM(MagicActionRecord, senderId, 16), TAVLERO_NUM(MagicActionRecord, receiverId, 20),
         TAVLERO_NUM(MagicActionRecord, zero24, 24),
         // Offset 26, the text's length, is written from the text (checked on its own).
         DerivedField<MagicActionRecord>("messageLength", 26),
         TAVLERO_TEXT(MagicActionRecord, text, 28, 200)}));

    all.push_back(Spec<MagicActionFailure>(
        "MagicActionFailure", 20, {1, 2, 3, 4, 5},
        {TAVLERO_NUM(MagicActionFailure, unread0, 0), TAVLERO_NUM(MagicActionFailure, senderId, 4),
         TAVLERO_NUM(MagicActionFailure, typeIndex, 8), TAVLERO_NUM(MagicActionFailure, actionId, 12),
         TAVLERO_NUM(MagicActionFailure, reason, 16)}));

    AvatarEntry avatar;
    avatar.personId = 86;
    avatar.numbers = {1, 2, 3, 4, 5};
    avatar.number24 = 6;
    avatar.text = "avatar text";
    avatar.number98 = 7;
    avatar.fileName = "show/86.gif";
    avatar.kind = 1;
    // The parts join without a gap: text runs from 26 to 97, number98 takes 98 and 99, and
    // fileName runs from 100 to 171, right up to kind.
    all.push_back(Spec<AvatarEntry>(
        "AvatarEntry", 176, avatar,
        {TAVLERO_NUM(AvatarEntry, personId, 0), TAVLERO_NUM(AvatarEntry, numbers[0], 4),
         TAVLERO_NUM(AvatarEntry, numbers[1], 8), TAVLERO_NUM(AvatarEntry, numbers[2], 12),
         TAVLERO_NUM(AvatarEntry, numbers[3], 16), TAVLERO_NUM(AvatarEntry, numbers[4], 20),
         TAVLERO_NUM(AvatarEntry, number24, 24), TAVLERO_TEXT(AvatarEntry, text, 26, 72),
         TAVLERO_NUM(AvatarEntry, number98, 98), TAVLERO_TEXT(AvatarEntry, fileName, 100, 72),
         TAVLERO_NUM(AvatarEntry, kind, 172)}));

    PersonWireRecord person;
    person.id = 4000000002u;
    person.username = "player_one";
    person.nickname = "\xd5\xc5\xc8\xfd"; // GBK bytes
    person.sex = 1;
    person.headpicid = 2;
    person.ismember = 3;
    person.level = 4;
    person.priority = 5;
    person.forbidtype = 6;
    person.wealth = 7;
    person.money = 8;
    person.groupid = 9;
    person.ip = 0x7F000001;
    person.proxyip = 0x0A000001;
    person.networkspeed = 10;
    person.link_num = 11;
    person.break_num = 12;
    person.startgame_num = 13;
    person.forceexit_num = 14;
    person.keptValue = 15;
    person.is_permit_watch = 1;
    person.gamescore = 1500;
    person.winnum = 16;
    person.losenum = 17;
    person.equalnum = 18;
    person.score_level = 19;
    person.status = 4;
    person.deskno = 20;
    person.seatno = 1;
    person.watchno = -1;
    person.extra = {21, 22, 23};
    using P = PersonWireRecord;
    // The names hold at most 33 bytes plus the zero byte: 4 + 34 = 38 and 38 + 34 = 72. Long
    // stretches have no entry, as between groupid at 92 and ip at 144 or after extra[2] at 232.
    // They are checked as reserved, so a codec that starts to use them needs a matching line here.
    all.push_back(Spec<P>("PersonWireRecord", 256, person,
                          {TAVLERO_NUM(P, id, 0),
                           TAVLERO_TEXT(P, username, 4, 34),
                           TAVLERO_TEXT(P, nickname, 38, 34),
                           TAVLERO_NUM(P, sex, 72),
                           TAVLERO_NUM(P, headpicid, 74),
                           TAVLERO_NUM(P, ismember, 76),
                           TAVLERO_NUM(P, level, 78),
                           TAVLERO_NUM(P, priority, 80),
                           TAVLERO_NUM(P, forbidtype, 82),
                           TAVLERO_NUM(P, wealth, 84),
                           TAVLERO_NUM(P, money, 88),
                           TAVLERO_NUM(P, groupid, 92),
                           TAVLERO_NUM(P, ip, 144),
                           TAVLERO_NUM(P, proxyip, 160),
                           TAVLERO_NUM(P, networkspeed, 164),
                           TAVLERO_NUM(P, link_num, 168),
                           TAVLERO_NUM(P, break_num, 172),
                           TAVLERO_NUM(P, startgame_num, 176),
                           TAVLERO_NUM(P, forceexit_num, 180),
                           TAVLERO_NUM(P, keptValue, 184),
                           TAVLERO_NUM(P, is_permit_watch, 188),
                           TAVLERO_NUM(P, gamescore, 192),
                           TAVLERO_NUM(P, winnum, 196),
                           TAVLERO_NUM(P, losenum, 200),
                           TAVLERO_NUM(P, equalnum, 204),
                           TAVLERO_NUM(P, score_level, 208),
                           TAVLERO_NUM(P, status, 216),
                           TAVLERO_NUM(P, deskno, 218),
                           TAVLERO_NUM(P, seatno, 220),
                           TAVLERO_NUM(P, watchno, 222),
                           TAVLERO_NUM(P, extra[0], 224),
                           TAVLERO_NUM(P, extra[1], 228),
                           TAVLERO_NUM(P, extra[2], 232)}));

    ChatBody chat;
    chat.senderId = 87;
    chat.seatno = 1;
    chat.watchno = -1;
    chat.fontFace = "\xcb\xce\xcc\xe5"; // GBK bytes of the default face
    chat.colour = 255;
    chat.fontSize = 12;
    chat.style = {1, 1, 0, 2, 3};
    // A spec needs one fixed size, which a chat body has only for a given text length; with no
    // text it is 48 + 1 = 49 bytes.
    chat.text = "";
    // textZero claims the closing zero byte, with width 1. Without that entry the check for
    // uncovered bytes would put 0xEE there and Decode would refuse the body.
    all.push_back(Spec<ChatBody>(
        "ChatBody (fixed part, empty text)", 49, chat,
        {TAVLERO_NUM(ChatBody, senderId, 0), TAVLERO_NUM(ChatBody, seatno, 4),
         TAVLERO_NUM(ChatBody, watchno, 6), TAVLERO_TEXT(ChatBody, fontFace, 8, 20),
         TAVLERO_NUM(ChatBody, colour, 28), TAVLERO_NUM(ChatBody, fontSize, 32),
         TAVLERO_NUM(ChatBody, style[0], 34), TAVLERO_NUM(ChatBody, style[1], 36),
         TAVLERO_NUM(ChatBody, style[2], 38), TAVLERO_NUM(ChatBody, style[3], 40),
         TAVLERO_NUM(ChatBody, style[4], 42),
         // Offset 44, the text length, is written from the text (checked on its own).
         DerivedField<ChatBody>("textLength", 44), DerivedField<ChatBody>("textZero", 48, 1)}));

    return all;
}

} // namespace tavlero::test
