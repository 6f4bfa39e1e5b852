/*
 * Plays another person at the table over a loopback socket. Incoming bytes go from OnReadyRead
 * through the reader; each decoded message first updates the peer's board in Follow, then is
 * stored and marked unread for Expect. Sending and receiving share m_state, which the server's
 * handshake fills in, so a test calls Connect, then Login, before it sends anything else. The
 * waits run the Qt event loop, and that is what lets the socket deliver while a test is blocked in
 * one.
 */
#include "tests/table_e2e/protocol_peer.h"

#include "protocol/connection_records.h"
#include "protocol/game_messages.h"
#include "protocol/message_assembly.h"
#include "protocol/move_wire_record.h"
#include "rules/board.h"
#include "rules/geometry.h"
#include "tests/table_e2e/e2e_processes.h"

#include <QtTest/QTest>
#include <algorithm>

namespace tavlero::test {

PeerBoard::PeerBoard()
    : m_diagram(Dimension10x10()), m_rules(Dimension10x10()), m_applier(m_diagram, m_rules) {
    Start();
}

void PeerBoard::Start() {
    m_applier.StartGame();
    m_applier.SetReceivedMoves(0);
    m_applier.SetMovesToReplay(0);
    m_sideToMove = 0;
}

bool PeerBoard::Apply(const MoveRecord& move) {
    // The end checks want the received count; a peer never claims a result itself.
    m_applier.CountReceivedMove();
    if (!m_applier.ApplyMove(move, SeatView{})) {
        return false;
    }
    // Taken from the move itself: side 0 hands over to 1 and side 1 to 0. A rejected move has
    // returned above and leaves the turn alone.
    m_sideToMove = static_cast<std::int16_t>(1 - move.side);
    return true;
}

// One move of each side is removed, so m_sideToMove stays as it is.
void PeerBoard::TakeBack() {
    m_applier.TakeBackMove(m_sideToMove);
}

MoveRecord PeerBoard::LegalMove() {
    std::vector<int> pieces, targets;
    m_rules.GetMovablePieces(pieces);
    MoveRecord move;
    move.side = m_sideToMove;
    move.pieceKind = kPieceKindMan;
    move.moveNumber = m_diagram.GetMoveNumber();
    // With no piece able to move, the caller gets a record whose from and to were not filled in.
    if (pieces.empty()) {
        return move;
    }
    move.from = pieces.front();
    m_rules.GetTargets(move.from, targets);
    move.to = targets.empty() ? 0 : targets.front();
    if (IsKing(m_diagram.Current()[move.from])) {
        move.pieceKind = kPieceKindKing;
    }
    return move;
}

MoveRecord PeerMove(int from, int to, std::int16_t side) {
    MoveRecord move;
    move.from = from;
    move.to = to;
    move.side = side;
    move.pieceKind = kPieceKindMan;
    return move;
}

ProtocolPeer::ProtocolPeer(const ProtocolSettings& settings) : m_state(settings), m_reader(settings) {
    QObject::connect(&m_socket, &QTcpSocket::readyRead, [this] { OnReadyRead(); });
}

ProtocolPeer::~ProtocolPeer() {
    // Hangs up while the members used by the readyRead handler still exist; m_socket is declared
    // first and so destroyed last.
    m_socket.abort();
}

bool ProtocolPeer::Connect(quint16 port) {
    m_socket.connectToHost(QHostAddress::LocalHost, port);
    return QTest::qWaitFor([this] { return m_socket.state() == QAbstractSocket::ConnectedState; },
                           kE2eWaitMs);
}

bool ProtocolPeer::Login(std::uint32_t userId, std::int16_t table, std::int16_t seat, std::int16_t watchno) {
    LoginRecord login;
    login.userId = userId;
    login.deskno = table;
    login.seatno = seat;
    login.watchno = watchno;
    login.subtype = 1;
    SendRecord(MSG_LOGIN, login);
    return QTest::qWaitFor([this] { return m_state.HandshakeDone; }, kE2eWaitMs);
}

void ProtocolPeer::Send(MessageType type, std::span<const std::uint8_t> payload) {
    // The state steps forward before assembly, because the message is built from it.
    m_state.AdvanceForSend();
    if (const auto message = AssembleClientMessage(type, payload, m_state)) {
        m_socket.write(reinterpret_cast<const char*>(message->data()), static_cast<qint64>(message->size()));
        m_socket.flush();
    }
}

void ProtocolPeer::OnReadyRead() {
    const QByteArray data = m_socket.readAll();
    for (auto& message : m_reader.Feed(std::span(reinterpret_cast<const std::uint8_t*>(data.constData()),
                                                 static_cast<std::size_t>(data.size())))) {
        if (!message) {
            continue;
        }
        if (message->type == MSG_SEQUENCE_HANDSHAKE) {
            if (const auto h = HandshakeRecord::Decode(message->body)) {
                m_state.TakeHandshake(*h);
            }
        }
        // Must come before the std::move below, which empties the message.
        Follow(*message);
        // The size before the push is the index the message is about to get. Indexes stay valid
        // when m_all grows; pointers would not.
        m_unread.push_back(m_all.size());
        m_all.push_back(std::move(*message));
    }
}

void ProtocolPeer::Follow(const ServerMessage& message) {
    switch (message.type) {
    case MSG_GAME_BEGIN:
        m_board.Start();
        break;
    case MSG_RESUME_REQUEST:
        if (const auto request = ResumeRequest::Decode(message.body)) {
            // Only remembered here: the board changes when an agreed reply follows, by replaying
            // these moves from a new start.
            m_resumeMoves = request->moves;
        }
        break;
    case MSG_RESUME_REPLY:
        if (const auto reply = ResumeReply::Decode(message.body); reply && reply->agree == 1) {
            m_board.Start();
            for (const MoveRecord& move : m_resumeMoves) {
                m_board.Apply(move);
            }
        }
        break;
    case MSG_MOVE:
        if (const auto wire = MoveWireRecord::Decode(message.body)) {
            m_board.Apply(wire->move);
        }
        break;
    case MSG_TAKEBACK_REPLY:
        if (const auto reply = TakeBackReply::Decode(message.body); reply && reply->agree == 1) {
            m_board.TakeBack();
        }
        break;
    default:
        break;
    }
}

std::optional<ServerMessage> ProtocolPeer::Expect(MessageType type, int timeoutMs) {
    const auto find = [&] {
        return std::find_if(m_unread.begin(), m_unread.end(),
                            [&](std::size_t i) { return m_all[i].type == type; });
    };
    if (find() == m_unread.end() &&
        !QTest::qWaitFor([&] { return find() != m_unread.end(); }, timeoutMs < 0 ? kE2eWaitMs : timeoutMs)) {
        return std::nullopt;
    }
    // Searched again because messages arriving during the wait push onto the deque and invalidate
    // its iterators. Only this entry is erased, so skipped messages of other types stay unread.
    const auto it = find();
    const ServerMessage message = m_all[*it];
    m_unread.erase(it);
    return message;
}

bool ProtocolPeer::WaitForMoves(int count, int timeoutMs) {
    // Counts the moves on the board now, so a take-back lowers the number.
    return QTest::qWaitFor([&] { return m_board.Diagram().GetMoveCount() >= count; },
                           timeoutMs < 0 ? kE2eWaitMs : timeoutMs);
}

} // namespace tavlero::test
