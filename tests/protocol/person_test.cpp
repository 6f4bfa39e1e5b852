/*
 * Pins down the 284-byte layout of PERSON and how its texts are bounded. Sample fills the record
 * with telling values, Encode turns it into bytes, and the tests either read those bytes at fixed
 * offsets through At or pass them to Decode. The offset test matters beside the round trip,
 * because two fields swapped in both Encode and Decode would still give back an equal record.
 */
#include "platform/gbk.h"
#include "protocol/person.h"

#include <cstring>
#include <gtest/gtest.h>
#include <string>

namespace tavlero {
namespace {

// Every number field with a value whose bytes differ, so a field at the wrong place shows.
PERSON Sample() {
    PERSON p;
    p.id = 0x01020304;
    p.username = "user01";
    // The two characters take two bytes each in GBK; the offset test below spells out those four
    // bytes.
    p.nickname = ToGbk(QString::fromUtf8("白方"));
    p.sex = 0x0506;
    p.priority = 0x0708;
    p.forbidtype = 0x090A;
    p.headpicid = 0x0B0C;
    p.ismember = 0x0D0E;
    p.level = 0x0F10;
    p.wealth = 0x11121314;
    p.money = 0x15161718;
    p.groupid = 0x191A;
    p.ip = 0x1B1C1D1E;
    p.proxyip = 0x1F202122;
    p.networkspeed = 0x2324;
    p.link_num = 0x25262728;
    p.break_num = 0x292A2B2C;
    p.startgame_num = 0x2D2E2F30;
    p.forceexit_num = 0x31323334;
    p.is_permit_watch = 0x3536;
    p.gamescore = 0x3738393A;
    p.winnum = 0x3B3C3D3E;
    p.losenum = 0x3F404142;
    p.equalnum = 0x43444546;
    p.score_level = 0x4748;
    p.teamid = 0x494A4B4C;
    p.status = 0x4D4E;
    p.deskno = 0x4F50;
    p.seatno = 0x5152;
    p.watchno = 0x5354;
    p.m_sSRemark = "s-remark";
    p.m_sDRemark = "d-remark";
    p.m_sCRemark = "c-remark";
    p.school_name = "school";
    p.level_name = "level";
    p.ismyfriend = 0x5556;
    p.ismydislike = 0x5758;
    return p;
}

// Reads a little-endian number by starting at its highest byte and shifting down to the lowest.
// The bytes 04 03 02 01 at offset 0 give 0x01020304. The width is 2 or 4, and the caller keeps
// offset + width within the record.
std::uint32_t At(const std::array<std::uint8_t, PERSON::kSize>& b, std::size_t offset, int width) {
    std::uint32_t v = 0;
    for (int i = width - 1; i >= 0; --i) {
        v = (v << 8) | b[offset + static_cast<std::size_t>(i)];
    }
    return v;
}

TEST(Person, EveryFieldLiesAtItsAgreedOffsetInTheLobbysByteOrder) {
    static_assert(PERSON::kSize == 284);
    const auto bytes = Sample().Encode();
    struct Field {
        const char* name;
        std::size_t offset;
        int width;
        std::uint32_t value;
    };
    const Field numbers[] = {
        {"id", 0, 4, 0x01020304},
        {"sex", 72, 2, 0x0506},
        {"priority", 74, 2, 0x0708},
        {"forbidtype", 76, 2, 0x090A},
        {"headpicid", 78, 2, 0x0B0C},
        {"ismember", 80, 2, 0x0D0E},
        {"level", 82, 2, 0x0F10},
        {"wealth", 84, 4, 0x11121314},
        {"money", 88, 4, 0x15161718},
        {"groupid", 92, 2, 0x191A},
        {"ip", 96, 4, 0x1B1C1D1E},
        {"proxyip", 100, 4, 0x1F202122},
        {"networkspeed", 104, 2, 0x2324},
        {"link_num", 108, 4, 0x25262728},
        {"break_num", 112, 4, 0x292A2B2C},
        {"startgame_num", 116, 4, 0x2D2E2F30},
        {"forceexit_num", 120, 4, 0x31323334},
        {"is_permit_watch", 124, 2, 0x3536},
        {"gamescore", 128, 4, 0x3738393A},
        {"winnum", 132, 4, 0x3B3C3D3E},
        {"losenum", 136, 4, 0x3F404142},
        {"equalnum", 140, 4, 0x43444546},
        {"score_level", 144, 2, 0x4748},
        {"teamid", 148, 4, 0x494A4B4C},
        {"status", 152, 2, 0x4D4E},
        {"deskno", 154, 2, 0x4F50},
        {"seatno", 156, 2, 0x5152},
        {"watchno", 158, 2, 0x5354},
        {"ismyfriend", 280, 2, 0x5556},
        {"ismydislike", 282, 2, 0x5758},
    };
    for (const Field& f : numbers) {
        EXPECT_EQ(At(bytes, f.offset, f.width), f.value) << f.name;
    }
    const struct {
        const char* name;
        std::size_t offset;
        std::string text;
    } texts[] = {
        {"username", 4, "user01"},       {"nickname", 38, "\xB0\xD7\xB7\xBD"},
        {"m_sSRemark", 160, "s-remark"}, {"m_sDRemark", 200, "d-remark"},
        {"m_sCRemark", 220, "c-remark"}, {"school_name", 240, "school"},
        {"level_name", 260, "level"},
    };
    for (const auto& t : texts) {
        // Building the string from a bare pointer stops at the first zero byte, so a match also
        // shows that the text is terminated right after its last character.
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(&bytes[t.offset])), t.text) << t.name;
    }
    // The padding after the 16-bit fields that precede a 32-bit one is zero.
    for (std::size_t pad : {94u, 106u, 126u, 146u}) {
        // The offsets follow from the 16-bit fields in front of them: groupid at 92 ends at 94,
        // and ip starts at 96, on a multiple of 4.
        EXPECT_EQ(At(bytes, pad, 2), 0u) << "padding at " << pad;
    }
}

TEST(Person, DecodeGivesBackWhatEncodeWrote) {
    const PERSON p = Sample();
    const auto bytes = p.Encode();
    const auto back = PERSON::Decode(bytes);
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, p);
}

TEST(Person, RefusesAWrongSizeAndATextWithoutItsZeroByte) {
    const auto bytes = Sample().Encode();
    // One byte less than the 284 that a record takes.
    auto shorter = PERSON::Decode(std::span<const std::uint8_t>(bytes).first(283));
    ASSERT_FALSE(shorter);
    EXPECT_EQ(shorter.error(), ProtocolError::kWrongSize);

    for (std::size_t field : {4u, 38u, 160u, 200u, 220u, 240u, 260u}) {
        auto broken = bytes;
        // The widths reach exactly to the next field, for example 4 + 34 = 38 and 160 + 40 = 200.
        // Filling the whole field removes its zero byte without touching the neighbours, so Decode
        // has to refuse it and not read on into the next text.
        const std::size_t width = field == 4 || field == 38 ? 34 : field == 160 ? 40 : 20;
        std::memset(&broken[field], 'x', width);
        auto refused = PERSON::Decode(broken);
        ASSERT_FALSE(refused) << "field at " << field;
        EXPECT_EQ(refused.error(), ProtocolError::kMissingTerminator);
    }
}

TEST(Person, ATextTooLongForItsFieldIsCutOnACharacterBoundary) {
    PERSON p;
    p.username = "a";
    // Twenty characters of two bytes and the 'a' make the 41. The field has 34 bytes, one of them
    // for the closing zero.
    p.username += ToGbk(QString::fromUtf8("国际跳棋国际跳棋国际跳棋国际跳棋国际跳棋")); // 41 bytes
    // The cut happens in Encode, so Decode sees a properly terminated field and succeeds.
    const auto back = PERSON::Decode(p.Encode());
    ASSERT_TRUE(back);
    // 33 bytes are room for 'a' and 16 characters; the 17th would end at byte 35.
    EXPECT_EQ(back->username.size(), 33u);
    EXPECT_EQ(FromGbk(back->username), QString::fromUtf8("a国际跳棋国际跳棋国际跳棋国际跳棋"));
}

} // namespace
} // namespace tavlero
