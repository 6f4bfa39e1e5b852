#pragma once
// The chat control as the chat wrapper uses it: the entries it calls (by the numbers the table has
// always used for them) and the two events the control raises. Every entry answers with a result code:
// 0 for success, a negative value for a failure.

#include "companions/chat_format.h"
#include "companions/magic_action_line.h"

#include <QObject>
#include <cstdint>
#include <string_view>

class QWidget;

namespace tavlero {

struct MagicActionLine;

using ChatResult = std::int32_t;
inline constexpr ChatResult kChatOk = 0;
// The desktop's "invalid argument" and "unspecified failure" codes.
inline constexpr ChatResult kChatInvalidArgument = static_cast<ChatResult>(0x80070057u);
inline constexpr ChatResult kChatFailed = static_cast<ChatResult>(0x80004005u);
// What the wrapper reports for a call made while it holds no control.
inline constexpr ChatResult kChatNoControl = static_cast<ChatResult>(0x80004003u);

class IChatControl {
public:
    // 11: appends text (GBK bytes) with the record's face, size, colour (desktop layout) and style.
    virtual ChatResult AddChatLine(const ChatFormat& format, bool ownLine, std::string_view text) = 0;
    // 16: called once right after creation with 1.
    virtual ChatResult Initialise(std::int32_t value) = 0;
    // 19: an advertisement line; the record's colour is in red-green-blue order.
    virtual ChatResult AddAdvertLine(const ChatFormat& format, std::string_view link, std::string_view text) = 0;
    // 22: puts text into the input box.
    virtual ChatResult PutIntoInput(std::string_view text) = 0;
    // 39: a magic-action line; the control may raise event 7 for it later.
    virtual ChatResult AddActionLine(const MagicActionLine& line, std::int32_t reserved) = 0;

protected:
    ~IChatControl() = default;
};

// The control's events.
class ChatControlEvents {
public:
    // 1: the user sends a line typed into the input (GBK bytes) with the control's format.
    virtual void OnChatSend(const ChatFormat& format, std::int32_t ignored, std::string_view text) = 0;
    // 7: the user asks for a magic action to be played again.
    virtual void OnReplayAction(std::uintptr_t value, QObject* window) = 0;

protected:
    ~ChatControlEvents() = default;
};

// Makes the control's window as a child of parent, reporting its events to events; nullptr when no
// control can be made. The window's interface is asked for separately, as it is from an embedded control.
class ChatControlFactory {
public:
    virtual QWidget* CreateChatControl(QWidget* parent, ChatControlEvents& events) = 0;

protected:
    ~ChatControlFactory() = default;
};

// The chat interface of a control window, or nullptr when it offers none.
IChatControl* QueryChatControl(QWidget* control);

} // namespace tavlero
