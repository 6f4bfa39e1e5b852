#pragma once
// The one way out for everything the table sends. It drops what the local user's role or the state of
// the connection does not allow, loops messages straight back to the table's windows in offline review,
// sends chat as 3009 and a quit as 3005 until the server's sequence handshake has arrived, numbers each
// message, frames it with header and trailer and hands it to the socket control in one piece. Every
// message sent restarts the frame's keep-alive timer.
//
// Dropped messages are not reported to the caller. One per table, made at the table's start over the
// table's sequence numbers; the frame attaches itself as the target when it is created.

#include "protocol/message_types.h"

#include <cstdint>
#include <span>
#include <vector>

namespace tavlero {

class CSocketControl;
class ProtocolState;
class TableContext;
class TablePeople;

// The frame, as the outgoing path sees it.
class OutgoingTarget {
public:
    virtual CSocketControl* Control() = 0;
    virtual const TablePeople* People() const = 0;
    virtual void Broadcast(MessageType type, std::int32_t length, std::span<const std::uint8_t> body) = 0;
    virtual void RestartKeepAliveTimer() = 0;

protected:
    ~OutgoingTarget() = default;
};

class CCommunicationLayer {
public:
    // The state (sequence numbers, HandshakeDone) is the one the frame's connection reads with; it
    // outlives the layer.
    CCommunicationLayer(TableContext& table, ProtocolState& state);
    CCommunicationLayer(const CCommunicationLayer&) = delete;
    CCommunicationLayer& operator=(const CCommunicationLayer&) = delete;

    // nullptr detaches; sends then go nowhere.
    void Attach(OutgoingTarget* target) { m_target = target; }
    OutgoingTarget* Target() const { return m_target; }

    // Set by the frame's first successful connection and never cleared.
    void MarkConnected() { m_connected = true; }
    bool Connected() const { return m_connected; }

    // A record's encoded bytes (network order, exactly the record's size).
    void Send(MessageType type, std::span<const std::uint8_t> payload);
    template <class Record> void SendRecord(MessageType type, const Record& record) {
        const auto bytes = record.Encode();
        Send(type, std::span<const std::uint8_t>(bytes.data(), bytes.size()));
    }
    // A body the caller already put in network order (the chat line). Never looped back offline.
    void SendRaw(MessageType type, std::span<const std::uint8_t> body);
    // 3011, once the handshake is done and outside offline review.
    void SendKeepAlive();
    // Whether the chat may send: not offline and the connection not down.
    bool CanChat() const;

private:
    enum class Path { kRecord, kRaw };
    void SendThrough(Path path, MessageType type, std::span<const std::uint8_t> payload);
    void Transmit(MessageType type, std::span<const std::uint8_t> payload);
    TableContext& m_table;
    ProtocolState& m_state;
    OutgoingTarget* m_target = nullptr;
    bool m_connected = false;
};

} // namespace tavlero
