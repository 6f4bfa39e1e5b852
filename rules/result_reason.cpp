/*
 * Sorts result codes by whom their text names and builds that text, either a fixed draw sentence
 * or a player's name followed by the outcome.
 */
#include "rules/result_reason.h"

namespace tavlero {

bool ReasonNamesLoser(std::int16_t r) { return r == reason::kTimeout || r == reason::kResigned; }

// These are the same five codes that ResultText answers without a name; keep the two lists in
// step.
bool ReasonIsFixedDraw(std::int16_t r) {
    return r == reason::kRepetition || r == reason::kNoPieceCanMove || r == reason::kUnchanged ||
           r == reason::kNoCapture60 || r == reason::kNoDecision200;
}

std::string ResultText(std::int16_t r, std::string_view nickname, std::string_view username) {
    switch (r) {
    case reason::kRepetition:
        return "重复走棋三次，和棋！";
    case reason::kNoPieceCanMove:
        return "无子可动，逼和！";
    case reason::kUnchanged:
        return "双方长不变判和！";
    case reason::kNoCapture60:
        return "双方连续60回合没有吃子，判和！";
    case reason::kNoDecision200:
        return "双方200回合没有确定胜负，判和！";
    default:
        break;
    }
    std::string text;
    text.append(nickname).append("[").append(username).append("]");
    if (r == reason::kTimeout) {
        text += "超时判输！";
    } else if (r == reason::kResigned) {
        text += "中途认输！";
    } else {
        // Every remaining code, kNoLegalMove included, reads as a win for the named player.
        text += "胜利！";
    }
    return text;
}

} // namespace tavlero
