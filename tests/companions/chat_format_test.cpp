// The chat format record: its fixed layout, its defaults and the colour-order conversion.
#include "companions/chat_format.h"
#include "platform/gbk.h"

#include <gtest/gtest.h>

namespace tavlero {
namespace {

TEST(ChatFormatTest, EveryFieldSitsAtItsOffsetLittleEndian) {
    // Each number is built from bytes that differ from one another, so a swapped byte order or a
    // shifted field shows up in the comparison.
    ChatFormat f;
    f.senderId = 0x01020304;
    f.second = 0x0A0B0C0D;
    f.fontFace = "Arial";
    f.colour = 0x00112233;
    f.fontSize = 0x0102;
    f.style = {1, 2, 3, 4, 0x7F01};
    const auto bytes = f.Encode();
    ASSERT_EQ(bytes.size(), 44u);
    // Each entry is an offset and the bytes expected there. The face has 20 bytes from 8 to 27,
    // and the five two-byte style values run from 34 to 43, which ends the record at 44.
    const std::vector<std::pair<std::size_t, std::vector<std::uint8_t>>> expected = {
        {0, {0x04, 0x03, 0x02, 0x01}},
        {4, {0x0D, 0x0C, 0x0B, 0x0A}},
        {8, {'A', 'r', 'i', 'a', 'l', 0}},
        {28, {0x33, 0x22, 0x11, 0x00}},
        {32, {0x02, 0x01}},
        {34, {1, 0, 2, 0, 3, 0, 4, 0, 0x01, 0x7F}},
    };
    for (const auto& [offset, want] : expected) {
        SCOPED_TRACE(offset);
        EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin() + offset, bytes.begin() + offset + want.size()), want);
    }
    // "Arial" fills bytes 8 to 12, so the rest of the field, 13 to 27, must be zero.
    for (std::size_t i = 8 + 5; i < 28; ++i) {
        EXPECT_EQ(bytes[i], 0) << i; // the face is zero-padded
    }
    const auto back = ChatFormat::Decode(bytes);
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, f);
}

TEST(ChatFormatTest, DefaultsAndTheNoticeFormat) {
    const ChatFormat d = ChatFormat::Default();
    EXPECT_EQ(FromGbk(d.fontFace), QStringLiteral("宋体"));
    EXPECT_EQ(d.senderId, 0u);
    EXPECT_EQ(d.second, 0u);
    EXPECT_EQ(d.colour, 0);
    EXPECT_EQ(d.fontSize, 9);
    EXPECT_EQ(d.style, (std::array<std::int16_t, 5>{}));
    const ChatFormat n = ChatFormat::Notice();
    // 255 sets only the lowest byte, which holds red in this colour order.
    EXPECT_EQ(n.colour, 255);
    EXPECT_EQ(n.style, (std::array<std::int16_t, 5>{1, 1, 0, 0, 0}));
    EXPECT_EQ(n.fontFace, d.fontFace);
}

TEST(ChatFormatTest, ARecordOfTheWrongSizeIsRefusedAndAnUnendedFaceStopsAtItsField) {
    // 43 and 45 lie one byte on either side of the 44 a record must have.
    std::vector<std::uint8_t> bytes(43, 0);
    EXPECT_FALSE(ChatFormat::Decode(bytes));
    bytes.resize(45);
    EXPECT_FALSE(ChatFormat::Decode(bytes));
    // With no zero anywhere, the face can end only at its field's border, after 20 characters.
    // Reading on to the next zero would run through the colour and style and past the record.
    bytes.assign(44, 'x');
    const auto f = ChatFormat::Decode(bytes);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->fontFace, std::string(20, 'x'));
}

TEST(ChatFormatTest, AFaceTooLongForItsFieldIsCutOnACharacter) {
    ChatFormat f;
    // Cutting a single byte to make room for the zero would leave half of the two-byte character,
    // so the whole character goes and 18 bytes remain.
    f.fontFace = std::string(18, 'a') + ToGbk(QStringLiteral("宋")); // 20 bytes: no room for the zero
    const auto back = ChatFormat::Decode(f.Encode());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->fontFace, std::string(18, 'a'));
}

TEST(ChatFormatTest, DesktopColoursBecomeRedGreenBlueOrder) {
    const std::pair<std::uint32_t, std::uint32_t> cases[] = {
        {0x000000FF, 0x00FF0000}, // red
        {0x0000FF00, 0x0000FF00}, // green stays
        {0x00FF0000, 0x000000FF}, // blue
        {0x00332211, 0x00112233},
        {0xFF332211, 0xFF112233}, // the top byte is kept
    };
    // The lowest and third bytes change places: 0x00332211 becomes 0x00112233. The function takes
    // a signed value, in which 0xFF332211 is negative, so the result is cast back and compared as
    // bits.
    for (const auto& [desktop, rgb] : cases) {
        EXPECT_EQ(static_cast<std::uint32_t>(ToRgbOrder(static_cast<std::int32_t>(desktop))), rgb) << desktop;
    }
}

} // namespace
} // namespace tavlero
