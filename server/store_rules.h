#pragma once
// What every kind of user store checks and cuts the same way, so that the databases behave alike.

#include "server/user_store.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

namespace tavlero::server::store {

constexpr std::size_t kMaxNameBytes = 33;   // the wire field is 34 bytes with its zero byte
constexpr std::size_t kMaxAvatarBytes = 71; // the wire field is 72 bytes with its zero byte

inline void SetError(std::string* error, std::string text) {
    if (error != nullptr) {
        *error = std::move(text);
    }
}

// The refusal of a user no store keeps, or an empty text.
std::string CheckNewUser(const UserRecord& user);
// The refusal of an avatar file name no store keeps (UserStore::AvatarNameOk), or an empty text.
std::string CheckAvatarName(const std::string& file);

// A name read back longer than its field, or one with a zero byte, is cut where the wire would cut it:
// the database is outside input too.
inline std::string CutName(std::string_view bytes, std::size_t limit) {
    return std::string(bytes.substr(0, std::min(bytes.find('\0'), limit)));
}

// Values read back are clamped to the width of their field.
template <class T> T Clamp(std::int64_t v) {
    return static_cast<T>(
        std::clamp<std::int64_t>(v, std::numeric_limits<T>::min(), std::numeric_limits<T>::max()));
}

// The users' columns in the order both stores read and write them.
constexpr const char* kUserColumns =
    "id, username, nickname, sex, headpicid, ismember, level, priority, forbidtype, wealth, money, groupid, "
    "link_num, break_num, startgame_num, forceexit_num, is_permit_watch, gamescore, winnum, losenum, "
    "equalnum, score_level";

// The numeric fields after id and the two names, in column order.
inline std::array<std::int64_t, 19> UserNumbers(const UserRecord& u) {
    return {u.sex,        u.headpicid,     u.ismember,      u.level,           u.priority,
            u.forbidtype, u.wealth,        u.money,         u.groupid,         u.link_num,
            u.break_num,  u.startgame_num, u.forceexit_num, u.is_permit_watch, u.gamescore,
            u.winnum,     u.losenum,       u.equalnum,      u.score_level};
}

// A user from its columns: `number(i)` answers column i (3 to 21) as read.
template <class NumberAt>
UserRecord UserFromColumns(std::uint32_t id, std::string username, std::string nickname, NumberAt number) {
    UserRecord u;
    u.id = id;
    u.username = CutName(username, kMaxNameBytes);
    u.nickname = CutName(nickname, kMaxNameBytes);
    u.sex = Clamp<std::int16_t>(number(3));
    u.headpicid = Clamp<std::int16_t>(number(4));
    u.ismember = Clamp<std::int16_t>(number(5));
    u.level = Clamp<std::int16_t>(number(6));
    u.priority = Clamp<std::int16_t>(number(7));
    u.forbidtype = Clamp<std::int16_t>(number(8));
    u.wealth = Clamp<std::int32_t>(number(9));
    u.money = Clamp<std::int32_t>(number(10));
    u.groupid = Clamp<std::int32_t>(number(11));
    u.link_num = Clamp<std::int32_t>(number(12));
    u.break_num = Clamp<std::int32_t>(number(13));
    u.startgame_num = Clamp<std::int32_t>(number(14));
    u.forceexit_num = Clamp<std::int32_t>(number(15));
    u.is_permit_watch = Clamp<std::int16_t>(number(16));
    u.gamescore = Clamp<std::int32_t>(number(17));
    u.winnum = Clamp<std::int32_t>(number(18));
    u.losenum = Clamp<std::int32_t>(number(19));
    u.equalnum = Clamp<std::int32_t>(number(20));
    u.score_level = Clamp<std::int16_t>(number(21));
    return u;
}

// What a game adds to one seat's user: points, then won, lost and drawn.
inline std::array<std::int64_t, 4> SeatIncrement(const FinishedGame& game, std::size_t seat) {
    const auto count = game.count[seat];
    return {game.points[seat], count == FinishedGame::Count::kWin ? 1 : 0,
            count == FinishedGame::Count::kLoss ? 1 : 0, count == FinishedGame::Count::kDraw ? 1 : 0};
}

inline UserTotals TotalsFrom(std::int64_t score, std::int64_t won, std::int64_t lost, std::int64_t drawn) {
    return UserTotals{Clamp<std::int32_t>(score), Clamp<std::int32_t>(won), Clamp<std::int32_t>(lost),
                      Clamp<std::int32_t>(drawn)};
}

} // namespace tavlero::server::store
