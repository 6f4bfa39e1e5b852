#include "companions/received_chat.h"

#include "platform/gbk.h"
#include "protocol/chat_body.h"
#include "protocol/wire_io.h"

namespace tavlero {

std::optional<ReceivedChat> ReadReceivedChat(std::span<const std::uint8_t> body) {
    if (body.size() < ChatBody::kFixedSize + 1) {
        return std::nullopt;
    }
    const WireReader head(body.first(ChatBody::kFixedSize));
    ReceivedChat chat;
    chat.format = ChatFormat::Default();
    chat.format.senderId = head.U32(0);
    chat.format.second = 0;
    const std::string_view face = FixedFieldText(body.subspan(8, ChatBody::kFaceField));
    if (!face.empty()) {
        chat.format.fontFace = std::string(face);
    }
    chat.format.colour = head.I32(28);
    chat.format.fontSize = head.I16(32);
    for (std::size_t i = 0; i < chat.format.style.size(); ++i) {
        chat.format.style[i] = head.I16(34 + 2 * i);
    }
    // The last byte is the forced end: the text is what comes before it, up to a zero byte.
    const auto text = body.subspan(ChatBody::kFixedSize, body.size() - ChatBody::kFixedSize - 1);
    chat.text = std::string(FixedFieldText(text));
    return chat;
}

} // namespace tavlero
