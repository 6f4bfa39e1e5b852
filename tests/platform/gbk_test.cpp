#include "platform/gbk.h"

#include <array>
#include <gtest/gtest.h>
#include <string>

namespace tavlero {
namespace {

TEST(Gbk, ChineseRoundTripsThroughTwoBytesPerCharacter) {
    const QString text = QString::fromUtf8("用户“张三”断线, abc");
    const std::string bytes = ToGbk(text);
    // 6 Chinese characters and 2 quotation marks of two bytes each, 5 ASCII bytes.
    EXPECT_EQ(bytes.size(), 8u * 2 + 5);
    EXPECT_EQ(FromGbk(bytes), text);
    EXPECT_EQ(ToGbk(QString::fromUtf8("白方")), std::string("\xB0\xD7\xB7\xBD"));
}

TEST(Gbk, WhatCannotBeConvertedIsMarkedNotDropped) {
    // An emoji has no GBK form: one '?', and the text around it survives.
    EXPECT_EQ(ToGbk(QString::fromUtf8("a\xF0\x9F\x98\x80"
                                      "b")),
              "a?b");
    // A lone trail byte and a lead byte at the very end are not GBK.
    EXPECT_EQ(FromGbk(std::string("a\xFF"
                                  "b",
                                  3)),
              QString::fromUtf8("a\xEF\xBF\xBD"
                                "b"));
    EXPECT_EQ(FromGbk(std::string("ab\xB0", 3)), QString::fromUtf8("ab\xEF\xBF\xBD"));
}

TEST(Gbk, CutNeverSplitsADoubleByteCharacter) {
    const std::string text = ToGbk(QString::fromUtf8("a白方b")); // a, 2, 2, b = 6 bytes
    struct Case {
        std::size_t max;
        std::size_t expected;
    };
    for (const Case& c :
         {Case{0, 0}, Case{1, 1}, Case{2, 1}, Case{3, 3}, Case{4, 3}, Case{5, 5}, Case{6, 6}, Case{100, 6}}) {
        EXPECT_EQ(CutGbk(text, c.max).size(), c.expected) << "max " << c.max;
    }
    // A lead byte without its partner at the end is not a character either.
    EXPECT_EQ(CutGbk(std::string("ab\xB0", 3), 10), "ab");
}

TEST(Gbk, FixedFieldsStayInsideTheirBytes) {
    std::array<std::uint8_t, 6> field{'a', 'b', 0, 'x', 'y', 'z'};
    EXPECT_EQ(FixedFieldText(field), "ab");
    EXPECT_TRUE(FixedFieldTerminated(field));

    std::array<std::uint8_t, 7> unterminated{'a', 'b', 'c', 'd', 'e', 'f', 0};
    // Only the first 4 bytes are the field: the zero byte behind it is not read.
    const auto part = std::span<const std::uint8_t>(unterminated).first(4);
    EXPECT_EQ(FixedFieldText(part), "abcd");
    EXPECT_FALSE(FixedFieldTerminated(part));

    std::array<std::uint8_t, 5> out;
    out.fill(0xEE);
    WriteFixedField(out, ToGbk(QString::fromUtf8("a白方"))); // 5 bytes do not fit in 4 with the zero
    EXPECT_EQ(FixedFieldText(out), ToGbk(QString::fromUtf8("a白")));
    EXPECT_EQ(out[3], 0);
    EXPECT_EQ(out[4], 0);
}

} // namespace
} // namespace tavlero
