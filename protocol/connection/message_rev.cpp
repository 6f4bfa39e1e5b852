#include "protocol/connection/message_rev.h"

#include <any>

namespace tavlero {

CMessageRev::CMessageRev(MessageType type, std::int32_t length, std::span<const std::uint8_t> body)
    : m_type(type), m_length(length), m_body(body.begin(), body.end()) {
    if (type == MSG_RESTORE_TABLE) {
        if (auto restore = RestoreState::Decode(m_body)) {
            m_restore = *restore;
        }
    }
}

MessageEnvelope ReceivedEnvelope(const platform::Message& message) {
    if (message.id != platform::WM_SERVER_MESSAGE) {
        return nullptr;
    }
    if (const auto* envelope = std::any_cast<MessageEnvelope>(&message.payload)) {
        return *envelope;
    }
    return nullptr;
}

const CMessageRev* ReceivedMessage(const platform::Message& message) {
    if (message.id != platform::WM_SERVER_MESSAGE) {
        return nullptr;
    }
    if (const auto* envelope = std::any_cast<MessageEnvelope>(&message.payload)) {
        return envelope->get();
    }
    return nullptr;
}

void PostEnvelope(QObject* window, const MessageEnvelope& envelope) {
    platform::Message message;
    message.id = platform::WM_SERVER_MESSAGE;
    message.wParam = reinterpret_cast<platform::WParam>(envelope.get());
    message.lParam = 0;
    message.payload = envelope;
    platform::postMessage(window, std::move(message));
}

} // namespace tavlero
