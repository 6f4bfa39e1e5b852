/*
 * Fixes the exact text of DXP messages and the way they are cut out of a byte stream. EncodeDxp
 * and DecodeDxp are first run against each other, then each alone against literal text, since a
 * mistake made alike in both would pass the round trip. The two treat bad input differently: the
 * encoder trims its caller's values until they fit, while the decoder refuses a peer's message
 * with a DxpError. DxpFramer comes before decoding and only finds where messages end.
 */
#include "engine/dxp_message.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace tavlero::engine {
namespace {

// A name field: the name and blanks to 32 characters.
std::string Name(const std::string& name) {
    // The subtraction is unsigned: a name of more than 32 characters would wrap to a huge count
    // and the string constructor would throw.
    return name + std::string(kDxpNameLength - name.size(), ' ');
}

// Only the board is set; the side to move keeps its default, which is written as W in the request
// below.
DxpPosition StartPosition() {
    DxpPosition p;
    Dimension10x10().SetInitialPosition(p.board);
    return p;
}

TEST(DxpMessage, EveryMessageComesBackAsItWent) {
    DxpPosition kings;
    kings.sideToMove = 1;
    kings.board[1] = kKingSide0;
    kings.board[50] = kKingSide1;
    kings.board[23] = kManSide0;
    kings.board[28] = kManSide1;
    // The values sit at the edges of their fields: a name that fills all 32 characters, an empty
    // one whose padding must go again, and 9999 as the highest move number of four digits. The
    // captured squares must come back in the order given.
    const std::vector<DxpMessage> messages = {
        DxpGameRequest{"Tavlero", 1, 15, 75, std::nullopt},
        DxpGameRequest{"An engine with a long name of 32", 0, 0, 0, kings},
        DxpGameAccept{"Other", 0},
        DxpGameAccept{"", 3},
        DxpMove{12, SquareMove{32, 28, {}}},
        DxpMove{9999, SquareMove{5, 25, {23, 22, 12, 20}}},
        DxpGameEnd{3, 1},
        DxpChat{"good luck"},
        DxpChat{""},
        DxpBackRequest{17, 0},
        DxpBackAccept{2},
    };
    for (const DxpMessage& message : messages) {
        const std::string text = EncodeDxp(message);
        const auto decoded = DecodeDxp(text);
        ASSERT_TRUE(decoded) << text << ": " << DescribeDxpError(decoded.error());
        EXPECT_EQ(*decoded, message) << text;
    }
}

TEST(DxpMessage, FieldsHaveTheirFixedWidths) {
    // M, the number in four digits, then from, to and the count of captured squares in two digits
    // each: 0012 06 11 00. With captures the squares follow the count, as in 04 23 22 12 20 below.
    EXPECT_EQ(EncodeDxp(DxpMove{12, SquareMove{6, 11, {}}}), "M0012061100");
    EXPECT_EQ(EncodeDxp(DxpMove{12, SquareMove{5, 25, {23, 22, 12, 20}}}), "M001205250423221220");
    EXPECT_EQ(EncodeDxp(DxpGameEnd{0, 0}), "E00");
    EXPECT_EQ(EncodeDxp(DxpBackRequest{7, 1}), "B007Z");
    EXPECT_EQ(EncodeDxp(DxpBackAccept{0}), "K0");
    EXPECT_EQ(EncodeDxp(DxpGameAccept{"Tornado", 0}), "A" + Name("Tornado") + "0");
    EXPECT_EQ(EncodeDxp(DxpGameRequest{"Tavlero", 1, 5, 0, std::nullopt}),
              "R01" + Name("Tavlero") + "Z005000A");
    const std::string custom = EncodeDxp(DxpGameRequest{"T", 0, 1, 2, StartPosition()});
    EXPECT_EQ(custom.size(), 1u + 2 + 32 + 1 + 3 + 3 + 1 + 1 + 50);
    // Index 42 is the start letter, after 1 + 2 + 32 + 1 + 3 + 3 characters. B announces a
    // position of its own: the side to move, then fifty squares, with z for a black man.
    EXPECT_EQ(custom.substr(42), "BW" + std::string(20, 'z') + std::string(10, 'e') + std::string(20, 'w'));
}

TEST(DxpMessage, OwnValuesAreClampedAndCleaned) {
    // The caller's values, never refused: cut to their fields so the message stays DXP.
    EXPECT_EQ(EncodeDxp(DxpMove{123456, SquareMove{32, 28, {}}}), "M9999322800");
    const std::string chat = EncodeDxp(DxpChat{std::string(300, 'a') + "\xe4"});
    // The limit of 127 counts the type letter, so 126 characters of the text remain.
    EXPECT_EQ(chat.size(), kDxpMaxLength);
    // The accented letter is two bytes in UTF-8, and each byte becomes its own question mark.
    EXPECT_EQ(EncodeDxp(DxpChat{"caf\xc3\xa9"}), "Ccaf??");
    // 1 for the type, 32 for the name cut from 40, and 1 for the code.
    EXPECT_EQ(EncodeDxp(DxpGameAccept{std::string(40, 'n'), 0}).size(), 34u);
}

TEST(DxpMessage, BadMessagesAreRefusedWithTheirReason) {
    // In a move the length is settled before the squares are read: M0012322801510 names square 51
    // but also has a digit too many, and the answer is kWrongLength.
    const struct {
        std::string text;
        DxpError error;
    } cases[] = {
        {"", DxpError::kEmpty},
        {"X123", DxpError::kUnknownType},
        {"C" + std::string(127, 'a'), DxpError::kTooLong},
        {"Cgr\xc3\xbc\xc3\x9f", DxpError::kNotAscii},
        {"M00123228", DxpError::kWrongLength},
        {"M0012322800x", DxpError::kWrongLength},
        {"M00a2322800", DxpError::kBadNumber},
        {"M0012002800", DxpError::kBadSquare},
        {"M0012325100", DxpError::kBadSquare},
        // A count that asks for more squares than the message holds.
        {"M00123228992322", DxpError::kWrongLength},
        {"M00123228015199", DxpError::kWrongLength},
        {"M0012322801510", DxpError::kWrongLength},
        {"M001232280199", DxpError::kBadSquare},
        {"E40", DxpError::kBadCode},
        {"E02", DxpError::kBadCode},
        {"E0", DxpError::kWrongLength},
        {"K3", DxpError::kBadCode},
        {"B012X", DxpError::kBadColour},
        {"B12W", DxpError::kBadNumber},
        {"R02" + Name("Tavlero") + "Z005000A", DxpError::kBadVersion},
        {"R01" + Name("Tavlero") + "X005000A", DxpError::kBadColour},
        {"R01" + Name("Tavlero") + "Z005000C", DxpError::kBadStart},
        {"R01" + Name("Tavlero") + "Z005000", DxpError::kWrongLength},
        {"R01" + Name("Tavlero") + "Z005000AW", DxpError::kWrongLength},
        {"R01" + Name("Tavlero") + "Z005000BW" + std::string(49, 'e'), DxpError::kWrongLength},
        {"R01" + Name("Tavlero") + "Z005000BW" + std::string(49, 'e') + "q", DxpError::kBadPosition},
        {"R01" + Name("Tavlero") + "Z005000BQ" + std::string(50, 'e'), DxpError::kBadColour},
        {"A" + Name("Tornado") + "4", DxpError::kBadCode},
        {"ATornado", DxpError::kWrongLength},
    };
    for (const auto& c : cases) {
        const auto decoded = DecodeDxp(c.text);
        ASSERT_FALSE(decoded) << c.text;
        EXPECT_EQ(decoded.error(), c.error) << c.text << ": " << DescribeDxpError(decoded.error());
    }
}

TEST(DxpFramer, SplitsAtZeroBytesWhateverTheChunks) {
    // The zero bytes are added as characters, because a zero inside a literal would end it. The
    // stream holds four finished messages, the third empty, and a K that has no end yet.
    const std::string stream = std::string("M0012322800") + '\0' + "CHi" + '\0' + '\0' + "E00" + '\0' + "K";
    for (std::size_t chunk = 1; chunk <= stream.size(); ++chunk) {
        DxpFramer framer;
        std::vector<std::string> got;
        for (std::size_t at = 0; at < stream.size(); at += chunk) {
            framer.Feed(std::string_view(stream).substr(at, chunk));
            // One chunk may finish several messages, so Next is called until it has none. The
            // outer value says whether there is a result, the inner one whether it is a message or
            // an error.
            while (auto next = framer.Next()) {
                ASSERT_TRUE(*next);
                got.push_back(**next);
            }
        }
        EXPECT_EQ(got, (std::vector<std::string>{"M0012322800", "CHi", "", "E00"})) << chunk;
    }
}

TEST(DxpFramer, AStreamWithoutZeroBytesIsRefusedOnceAndHeldNoLonger) {
    DxpFramer framer;
    framer.Feed(std::string(kDxpMaxLength, 'C'));
    EXPECT_FALSE(framer.Next()); // 127 characters may still end
    // The 128th character without a zero byte: no valid message can be that long.
    framer.Feed("C");
    const auto refused = framer.Next();
    ASSERT_TRUE(refused);
    ASSERT_FALSE(*refused);
    EXPECT_EQ(refused->error(), DxpError::kTooLong);
    framer.Feed(std::string("E00") + '\0');
    EXPECT_FALSE(framer.Next()); // the framing is lost: nothing after it is believed
}

} // namespace
} // namespace tavlero::engine
