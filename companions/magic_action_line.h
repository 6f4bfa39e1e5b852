#pragma once
// A magic action as the chat shows it: the line text, how much of it is the notice and how far the
// action's name reaches (UTF-16 code units), the window that plays actions, and the value that window
// needs to play this one again. The main table view fills it when an action arrives.

#include <QObject>
#include <QPointer>
#include <cstddef>
#include <cstdint>
#include <string>

namespace tavlero {

struct MagicActionLine {
    static constexpr std::size_t kTextField = 512; // the text with its zero byte

    std::string text; // GBK bytes; at most 511 are shown
    std::int16_t noticeLength = -1;
    // noticeLength + the length of the action's name + 4
    std::int16_t nameEnd = -1;
    QPointer<QObject> window;
    std::uintptr_t replayValue = 0; // 0: nothing to play again
};

} // namespace tavlero
