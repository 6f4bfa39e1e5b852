#pragma once
// A chat message (3021) as the display shows it: the sender's format over the default record, and the
// text. The line was read where it arrived (ChatBody::Read: the text up to its zero byte, the body's last
// byte counted as zero whatever it holds, the length field not trusted).

#include "companions/chat_format.h"
#include "protocol/chat_body.h"

#include <cstdint>
#include <string>

namespace tavlero {

struct ReceivedChat {
    ChatFormat format; // the default record with the sender's id, face, colour, size and style
    std::string text;  // GBK bytes, no zero byte inside
};

// The display's format and text of a line the table received (ChatBody::Read).
ReceivedChat ReceivedChatOf(const ChatBody& line);

} // namespace tavlero
