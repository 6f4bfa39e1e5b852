#pragma once
// The texts the chat writes: the prefix and line of a chat message the local user sends, and the table's
// notices. Everything here is GBK bytes, as it travels and as the control takes it.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tavlero {

struct PERSON;

// The most bytes a chat line carries.
inline constexpr std::size_t kChatLineBytes = 400;

// "nickname(username)说" for a seated player, "nickname(username[旁观])说" for a watcher (watchno not -1).
std::string ChatPrefix(const PERSON& me);

// "prefix：text" with the text cut to 400 bytes first and the whole line cut to 400 bytes; a cut never
// splits a double-byte character.
std::string ChatLine(std::string_view prefix, std::string_view text);

// The table's notices about a person, by user name.
std::string EnteredNotice(std::string_view username);  // "%s 进来了!"
std::string LeftNotice(std::string_view username);     // "%s 离开了!"
std::string DroppedNotice(std::string_view username);  // "%s断线了，请稍候……"

// The anti-addiction warning of a level; nothing for a level other than 1 and 2.
std::optional<std::string> PlaytimeWarning(std::int16_t level);

} // namespace tavlero
