#pragma once
// A protocol peer driven by a test over a real loopback socket: it frames what the test sends the way a
// table client does, and queues what the server sends, read the way a table client reads it.

#include "protocol/client_bound_reader.h"
#include "protocol/protocol_state.h"
#include "rules/move_record.h"

#include <QTcpSocket>
#include <cstdint>
#include <deque>
#include <optional>
#include <span>
#include <vector>

namespace tavlero::test {

// Every wait in these tests ends here at the latest.
inline constexpr int kWaitMs = 5000;

class ScriptedPeer {
public:
    explicit ScriptedPeer(const ProtocolSettings& settings);
    ~ScriptedPeer();

    bool Connect(quint16 port);
    // Sends 3001. With takeHandshake false the peer leaves the 3010 to the test (it keeps the initial
    // sequence numbers, as a client that has not read it yet).
    void Login(std::uint32_t userId, std::int16_t table, std::int16_t seat, std::int16_t watchno = -1,
               std::int16_t subtype = 0);
    void SetTakeHandshake(bool take) { m_takeHandshake = take; }

    void Send(MessageType type, std::span<const std::uint8_t> payload);
    template <class Record> void SendRecord(MessageType type, const Record& record) {
        const auto bytes = record.Encode();
        Send(type, bytes);
    }
    void SendMove(const MoveRecord& move);
    // A chat line of this peer (the user id must be his own for the server to take it).
    void SendChat(std::uint32_t userId, const std::string& text, MessageType type = MSG_CHAT);
    void SendRaw(std::span<const std::uint8_t> bytes);
    // The whole message as Send would write it (the peer's sequence moves on), for a test that writes it
    // its own way.
    std::vector<std::uint8_t> Frame(MessageType type, std::span<const std::uint8_t> payload);
    // Writes straight into the kernel, as much as it takes now without waiting and without Qt's buffer:
    // the bytes written. Only while nothing waits in Qt's buffer, or the order breaks.
    std::size_t WriteWhatFits(std::span<const std::uint8_t> bytes);
    const std::vector<std::uint8_t>& LastSent() const { return m_lastSent; }
    ProtocolState& State() { return m_state; }

    // The first queued message of this type, waiting for it if need be; messages of other types stay
    // queued. nullopt when none came in time.
    std::optional<ServerMessage> Expect(MessageType type, int timeoutMs = kWaitMs);
    bool Has(MessageType type) const;
    // Waits until the server closes the connection.
    bool WaitClosed(int timeoutMs = kWaitMs);
    qintptr Descriptor() const { return m_socket.socketDescriptor(); }
    bool Connected() const { return m_socket.state() == QAbstractSocket::ConnectedState; }
    // Hangs up without a word, like a client whose line went dead.
    void Abort() { m_socket.abort(); }
    // Reads nothing more: what the server sends waits in its own buffers, as for a client that hangs.
    // Called before Connect, the line takes little before that.
    void StopReading();
    void Clear() { m_inbox.clear(); }
    const std::deque<ServerMessage>& Inbox() const { return m_inbox; }

private:
    void OnReadyRead();

    QTcpSocket m_socket;
    ProtocolState m_state;
    ClientBoundReader m_reader;
    std::deque<ServerMessage> m_inbox;
    std::vector<std::uint8_t> m_lastSent;
    bool m_takeHandshake = true;
    bool m_broken = false;
};

MoveRecord Move(int from, int to, std::int16_t side, std::int16_t moveNumber, std::int16_t routeIndex = 0,
                std::int16_t clock = 3);

} // namespace tavlero::test
