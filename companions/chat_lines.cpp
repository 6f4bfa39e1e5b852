/*
 * Builds the chat texts by converting the fixed Chinese wording from UTF-8 literals to GBK and
 * joining it to names and text that are GBK bytes already, so a string passed in is never
 * converted a second time.
 */
#include "companions/chat_lines.h"

#include "platform/gbk.h"
#include "protocol/person.h"

#include <QString>

namespace tavlero {

namespace {

std::string Gbk(const char* utf8) {
    return ToGbk(QString::fromUtf8(utf8));
}

} // namespace

std::string ChatPrefix(const PERSON& me) {
    // "%s(%s)说" or "%s(%s[旁观])说"; the names are GBK already, only the fixed parts are converted.
    std::string prefix = me.nickname + "(" + me.username;
    if (me.watchno != -1) {
        prefix += Gbk("[旁观]");
    }
    prefix += ")";
    prefix += Gbk("说"); // apart: g++ 12 warns falsely on ")" + std::string at -O3
    return prefix;
}

// The first cut bounds the text, the second the whole line: after a 20-byte prefix and the
// two-byte colon, at most 378 bytes of a 400-byte text remain.
std::string ChatLine(std::string_view prefix, std::string_view text) {
    std::string line(prefix);
    line += Gbk("：");
    line += CutGbk(text, kChatLineBytes);
    return std::string(CutGbk(line, kChatLineBytes));
}

std::string EnteredNotice(std::string_view username) {
    return std::string(username) + Gbk(" 进来了!");
}

std::string LeftNotice(std::string_view username) {
    return std::string(username) + Gbk(" 离开了!");
}

std::string DroppedNotice(std::string_view username) {
    return std::string(username) + Gbk("断线了，请稍候……");
}

std::optional<std::string> PlaytimeWarning(std::int16_t level) {
    switch (level) {
    case 1:
        return Gbk("防沉迷提示：您连续游戏时间累计大于三小时，接下来的赢分减半！");
    case 2:
        return Gbk("防沉迷提示：您连续游戏时间累计大于三小时，接下来的赢分为0！");
    default:
        return std::nullopt;
    }
}

} // namespace tavlero
