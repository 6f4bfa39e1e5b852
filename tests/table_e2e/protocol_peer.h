#pragma once
// The other people at the table as a test drives them: a protocol client over a real loopback socket
// that frames what the test sends the way a table client does and keeps everything the server sends.
// A seated peer follows the game on a board of its own, so it can answer the table's moves with legal
// ones and describe the game in a resume request.

#include "protocol/client_bound_reader.h"
#include "protocol/game_records.h"
#include "protocol/protocol_state.h"
#include "rules/diagram.h"
#include "rules/draughts_rules.h"
#include "rules/move_applier.h"

#include <QTcpSocket>
#include <cstdint>
#include <deque>
#include <optional>
#include <span>
#include <vector>

namespace tavlero::test {

// A game followed move by move from the messages of the table.
class PeerBoard {
public:
    PeerBoard();
    void Start();
    // A relayed move; false when it is not a move of this position.
    bool Apply(const MoveRecord& move);
    // An agreed take-back: a move of each side.
    void TakeBack();
    // A legal move of the side to move (the first piece that can move, its first target).
    MoveRecord LegalMove();
    std::int16_t SideToMove() const { return m_sideToMove; }
    const CDraughtsDiagram& Diagram() const { return m_diagram; }

private:
    CDraughtsDiagram m_diagram;
    CDraughtsRules m_rules;
    MoveApplier m_applier;
    std::int16_t m_sideToMove = 0;
};

class ProtocolPeer {
public:
    explicit ProtocolPeer(const ProtocolSettings& settings);
    ~ProtocolPeer();

    bool Connect(quint16 port);
    // 3001 for a seat (watchno -1) or for watching a seat; waits for the handshake.
    bool Login(std::uint32_t userId, std::int16_t table, std::int16_t seat, std::int16_t watchno = -1);

    void Send(MessageType type, std::span<const std::uint8_t> payload);
    template <class Record> void SendRecord(MessageType type, const Record& record) {
        const auto bytes = record.Encode();
        Send(type, bytes);
    }

    // The first unread message of this type, waiting for it if need be; nullopt when none came in time.
    std::optional<ServerMessage> Expect(MessageType type, int timeoutMs = -1);
    // Every message received, in order, read or not.
    const std::vector<ServerMessage>& Received() const { return m_all; }
    bool Closed() const { return m_socket.state() == QAbstractSocket::UnconnectedState; }
    // Hangs up without a word, as a client whose line went dead.
    void Abort() { m_socket.abort(); }

    // A seated peer's game: started by 627, moved by every 631, taken back by an agreed 637, put back
    // to the requested game by an agreed 623.
    PeerBoard& Board() { return m_board; }
    // Waits until the peer's board has seen this many moves.
    bool WaitForMoves(int count, int timeoutMs = -1);

private:
    void OnReadyRead();
    void Follow(const ServerMessage& message);

    QTcpSocket m_socket;
    ProtocolState m_state;
    ClientBoundReader m_reader;
    std::vector<ServerMessage> m_all;
    std::vector<MoveRecord> m_resumeMoves; // of the last resume request the table heard
    std::deque<std::size_t> m_unread;      // indexes into m_all
    PeerBoard m_board;
};

// A move as the table sends it, with the route and clock fields a peer does not care about.
MoveRecord PeerMove(int from, int to, std::int16_t side);

} // namespace tavlero::test
