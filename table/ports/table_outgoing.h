#pragma once
// The flow's way out: the table's one outgoing path, and the frame's broadcast for the messages the
// table hands itself (replayed moves), which reach every window as if they had been received.

#include "model/flow_ports.h"

namespace tavlero {

class CCommunicationLayer;

class CTableOutgoing final : public OutgoingPort {
public:
    explicit CTableOutgoing(CCommunicationLayer& layer) : m_layer(layer) {}

    void Send(MessageType type, std::span<const std::uint8_t> body) override;
    // Dropped while no frame is attached to the outgoing path.
    void PostToFrame(MessageType type, std::vector<std::uint8_t> body) override;
    // The path itself, for the chat's raw lines.
    CCommunicationLayer& Layer() const { return m_layer; }

private:
    CCommunicationLayer& m_layer;
};

} // namespace tavlero
