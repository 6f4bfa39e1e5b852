/*
 * Lays the fields of a decoded chat line over the default format record and adds its text, ready
 * for display.
 */
#include "companions/received_chat.h"

namespace tavlero {

ReceivedChat ReceivedChatOf(const ChatBody& line) {
    ReceivedChat chat;
    chat.format = ChatFormat::Default();
    chat.format.senderId = line.senderId;
    chat.format.second = 0;
    // A line without a face name keeps the default one.
    if (!line.fontFace.empty()) {
        chat.format.fontFace = line.fontFace;
    }
    chat.format.colour = line.colour;
    chat.format.fontSize = line.fontSize;
    chat.format.style = line.style;
    chat.text = line.text;
    return chat;
}

} // namespace tavlero
