/*
 * Checks a body against its message type without keeping the decoded record. A type in
 * RecordMessages is judged by its record's decoder, another one by its catalogue size rule alone;
 * nullopt means no objection.
 */
#include "protocol/message_bodies.h"

namespace tavlero {

namespace {

template <MessageType Type> std::optional<ProtocolError> RefusalOf(std::span<const std::uint8_t> body) {
    const auto decoded = DecodeBody<Type>(body);
    if (decoded) {
        return std::nullopt;
    }
    return decoded.error();
}

template <MessageType... Types>
bool CheckRecord(MessageList<Types...>, MessageType type, std::span<const std::uint8_t> body,
                 std::optional<ProtocolError>& refusal) {
    // The comma expression yields true even when the decoder found nothing wrong, so the fold
    // stops at the matching type and a match stays distinct from a refusal.
    return ((type == Types ? (refusal = RefusalOf<Types>(body), true) : false) || ...);
}

} // namespace

std::optional<ProtocolError> CheckBody(MessageType type, std::span<const std::uint8_t> body) {
    std::optional<ProtocolError> refusal;
    if (CheckRecord(RecordMessages{}, type, body, refusal)) {
        return refusal;
    }
    const MessageInfo* info = FindMessage(type);
    if (info != nullptr && !BodySizeFits(*info, body.size())) {
        return ProtocolError::kWrongSize;
    }
    return std::nullopt;
}

} // namespace tavlero
