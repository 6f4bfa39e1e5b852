#pragma once
// The server's record of one person (3106 carries N of them, 3107 one), 256 bytes. It is not PERSON:
// the player registry copies the named fields across. Bytes the table does not read are sent as 0.

#include "protocol/result.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace tavlero {

// A person's status, as the server sends it in the record and the lobby in its PERSON: sitting in a seat,
// or watching one. The server, the bot and the table read these two values only.
inline constexpr std::int16_t kSeatedStatus = 4;
inline constexpr std::int16_t kWatcherStatus = 5;

struct PersonWireRecord {
    static constexpr std::size_t kSize = 256;
    static constexpr std::size_t kNameField = 34; // username and nickname, zero byte included

    std::uint32_t id = 0;
    std::string username;
    std::string nickname;
    std::int16_t sex = 0;
    std::int16_t headpicid = 0;
    std::int16_t ismember = 0;
    std::int16_t level = 0;
    std::int16_t priority = 0;
    std::int16_t forbidtype = 0;
    std::int32_t wealth = 0;
    std::int32_t money = 0;
    std::int32_t groupid = 0;
    std::uint32_t ip = 0;
    std::uint32_t proxyip = 0;
    std::int16_t networkspeed = 0;
    std::int32_t link_num = 0;
    std::int32_t break_num = 0;
    std::int32_t startgame_num = 0;
    std::int32_t forceexit_num = 0;
    std::int32_t keptValue = 0; // offset 184, kept with the person, not used
    std::int16_t is_permit_watch = 0;
    std::int32_t gamescore = 0;
    std::int32_t winnum = 0;
    std::int32_t losenum = 0;
    std::int32_t equalnum = 0;
    std::int16_t score_level = 0;
    std::int16_t status = 0; // 4 a seated player, any other value a watcher
    std::int16_t deskno = 0; // decoded, not copied into PERSON
    std::int16_t seatno = 0;
    std::int16_t watchno = 0;
    std::array<std::int32_t, 3> extra{}; // offset 224, decoded, not used

    bool operator==(const PersonWireRecord&) const = default;
    std::array<std::uint8_t, kSize> Encode() const;
    static Result<PersonWireRecord> Decode(std::span<const std::uint8_t> body);
};

} // namespace tavlero
