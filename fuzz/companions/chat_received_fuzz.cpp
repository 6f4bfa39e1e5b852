// The chat's readers of outside bytes: a chat message from the server and the lobby's chat format
// record. The text read stays inside the body and holds no zero byte; a format record written back
// reads back the same after one round.

#include "companions/chat_format.h"
#include "companions/received_chat.h"

#include <cstdint>
#include <cstdlib>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tavlero;
    const std::span<const std::uint8_t> bytes(data, size);
    if (const auto line = ChatBody::Read(bytes)) {
        const ReceivedChat chat = ReceivedChatOf(*line);
        if (size < 49 || chat.text.size() > size - 49 || chat.text.find('\0') != std::string::npos) {
            std::abort();
        }
    } else if (size >= 49) {
        std::abort();
    }
    if (size >= ChatFormat::kSize) {
        const auto format = ChatFormat::Decode(bytes.first(ChatFormat::kSize));
        if (!format) {
            std::abort();
        }
        const auto once = ChatFormat::Decode(format->Encode());
        if (!once) {
            std::abort();
        }
        const auto twice = ChatFormat::Decode(once->Encode());
        if (!twice || *once != *twice) {
            std::abort();
        }
    }
    return 0;
}
