/*
 * Keeps a connection's three sequence numbers. They start from the settings, TakeHandshake
 * replaces them, and from then on AdvanceForSend raises the client number; Reset undoes both.
 */
#include "protocol/protocol_state.h"

#include "protocol/connection_records.h"

namespace tavlero {

ProtocolState::ProtocolState(const ProtocolSettings& settings)
    : m_nSequence_Client(settings.clientSequence), m_nSequence_Comm(settings.commSequence),
      m_nSequence_Server(0), m_settings(settings) {}

// Clearing HandshakeDone matters as much as the numbers: otherwise AdvanceForSend would move the
// initial client value.
void ProtocolState::Reset() {
    m_nSequence_Client = m_settings.clientSequence;
    m_nSequence_Comm = m_settings.commSequence;
    m_nSequence_Server = 0;
    HandshakeDone = false;
}

void ProtocolState::TakeHandshake(const HandshakeRecord& handshake) {
    m_nSequence_Client = handshake.sequenceClient;
    m_nSequence_Comm = handshake.sequenceComm;
    m_nSequence_Server = handshake.sequenceServer;
    HandshakeDone = true;
}

void ProtocolState::AdvanceForSend() {
    // After 2147483647 comes -2147483648.
    if (HandshakeDone) {
        // Wraps around like the 32-bit counter it is, without signed overflow.
        m_nSequence_Client = static_cast<std::int32_t>(static_cast<std::uint32_t>(m_nSequence_Client) + 1u);
    }
}

} // namespace tavlero
