#pragma once
// The connection's sequence numbers and whether the server's sequence handshake has arrived. The table
// context owns one; the server keeps one per client connection.

#include "protocol/protocol_settings.h"

#include <cstdint>

namespace tavlero {

struct HandshakeRecord;

class ProtocolState {
public:
    explicit ProtocolState(const ProtocolSettings& settings);

    const ProtocolSettings& Settings() const { return m_settings; }

    // Back to the initial values: before the first connection, after a failed attempt and when
    // reconnecting after silence.
    void Reset();
    // Takes the three values of the handshake message and sets HandshakeDone.
    void TakeHandshake(const HandshakeRecord& handshake);
    // Called once before each message is framed: after the handshake every message carries the next
    // value of m_nSequence_Client; before it the initial value stays.
    void AdvanceForSend();

    std::int32_t m_nSequence_Client;
    std::int32_t m_nSequence_Comm;
    std::int32_t m_nSequence_Server;
    bool HandshakeDone = false;

private:
    ProtocolSettings m_settings;
};

} // namespace tavlero
