#include "table/ports/table_outgoing.h"

#include "protocol/connection/communication_layer.h"

namespace tavlero {

void CTableOutgoing::Send(MessageType type, std::span<const std::uint8_t> body) {
    m_layer.Send(type, body);
}

void CTableOutgoing::PostToFrame(MessageType type, std::vector<std::uint8_t> body) {
    // The frame posts each window its own envelope, so the message comes after whatever the windows
    // are handling now, in the order it was handed over.
    if (OutgoingTarget* frame = m_layer.Target()) {
        frame->Broadcast(type, static_cast<std::int32_t>(body.size()), body);
    }
}

} // namespace tavlero
