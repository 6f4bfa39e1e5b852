#pragma once
// The lobby's record of one person at the table, 284 bytes in the lobby's byte order (little-endian) with
// natural alignment. The layout is shared with the lobby, so every offset below is fixed; the padding
// bytes are written as 0 and ignored when read. Texts are GBK bytes, each ending with a zero byte inside
// its field.

#include "protocol/result.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace tavlero {

struct PERSON {
    static constexpr std::size_t kSize = 284;
    static constexpr std::size_t kNameField = 34;
    static constexpr std::size_t kSRemarkField = 40;
    static constexpr std::size_t kShortTextField = 20; // m_sDRemark, m_sCRemark, school_name, level_name

    std::uint32_t id = 0;
    std::string username;
    std::string nickname;
    std::int16_t sex = 0;
    std::int16_t priority = 0;
    std::uint16_t forbidtype = 0;
    std::int16_t headpicid = 0;
    std::int16_t ismember = 0;
    std::int16_t level = 0;
    std::int32_t wealth = 0;
    std::int32_t money = 0;
    std::int16_t groupid = 0;
    std::uint32_t ip = 0;
    std::uint32_t proxyip = 0;
    std::int16_t networkspeed = 0;
    std::int32_t link_num = 0;
    std::int32_t break_num = 0;
    std::int32_t startgame_num = 0;
    std::int32_t forceexit_num = 0;
    std::int16_t is_permit_watch = 0;
    std::int32_t gamescore = 0;
    std::int32_t winnum = 0;
    std::int32_t losenum = 0;
    std::int32_t equalnum = 0;
    std::int16_t score_level = 0;
    std::int32_t teamid = 0;
    std::int16_t status = 0; // 4 a seated player, 5 a watcher
    std::int16_t deskno = 0;
    std::int16_t seatno = 0; // a player's seat, or the seat a watcher watches
    std::int16_t watchno = 0;
    std::string m_sSRemark;
    std::string m_sDRemark;
    std::string m_sCRemark;
    std::string school_name;
    std::string level_name;
    std::int16_t ismyfriend = 0;
    std::int16_t ismydislike = 0;

    bool operator==(const PERSON&) const = default;

    // Texts longer than their field are cut to fit with their zero byte, never inside a double-byte
    // character.
    std::array<std::uint8_t, kSize> Encode() const;
    // Refuses a buffer that is not 284 bytes (kWrongSize) or a text field without its zero byte
    // (kMissingTerminator).
    static Result<PERSON> Decode(std::span<const std::uint8_t> bytes);
};

// Where each field lies, for the layout test and for anyone who reads the record by hand.
namespace person_offset {
inline constexpr std::size_t id = 0, username = 4, nickname = 38, sex = 72, priority = 74, forbidtype = 76,
                             headpicid = 78, ismember = 80, level = 82, wealth = 84, money = 88, groupid = 92,
                             ip = 96, proxyip = 100, networkspeed = 104, link_num = 108, break_num = 112,
                             startgame_num = 116, forceexit_num = 120, is_permit_watch = 124, gamescore = 128,
                             winnum = 132, losenum = 136, equalnum = 140, score_level = 144, teamid = 148,
                             status = 152, deskno = 154, seatno = 156, watchno = 158, m_sSRemark = 160,
                             m_sDRemark = 200, m_sCRemark = 220, school_name = 240, level_name = 260,
                             ismyfriend = 280, ismydislike = 282;
} // namespace person_offset

} // namespace tavlero
