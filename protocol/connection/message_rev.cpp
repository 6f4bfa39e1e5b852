/*
 * Wraps a shared envelope in a posted window message and takes it out again at the receiving
 * window. The typed payload holds the reference that keeps the record alive; the address in wParam
 * owns nothing.
 */
#include "protocol/connection/message_rev.h"

#include <any>

namespace tavlero {

MessageEnvelope ReceivedEnvelope(const platform::Message& message) {
    if (message.id != platform::WM_SERVER_MESSAGE) {
        return nullptr;
    }
    // The pointer form of any_cast yields null for another payload type instead of throwing.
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
