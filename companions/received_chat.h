#pragma once
// Reading a chat message (3021) for the display. The sender's text is taken up to its zero byte, and
// the body's last byte counts as zero whatever it holds, so a body without its terminator is still read
// within its bounds. The length field is not trusted.

#include "companions/chat_format.h"
#include "protocol/chat_body.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace tavlero {

struct ReceivedChat {
    ChatFormat format; // the default record with the sender's id, face, colour, size and style
    std::string text;  // GBK bytes, no zero byte inside
};

// The display's format and text of a line the table received (ChatBody::Read).
ReceivedChat ReceivedChatOf(const ChatBody& line);

// nullopt for a body too short to hold the 48-byte head and one byte of text.
std::optional<ReceivedChat> ReadReceivedChat(std::span<const std::uint8_t> body);

} // namespace tavlero
