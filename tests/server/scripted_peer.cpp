/*
 * Plays a client over a real loopback socket, step by step as a test dictates. Outgoing records
 * are framed with m_state and written to the socket; incoming bytes pass through m_reader into
 * m_inbox, where Expect and Has look for them. A handshake from the server updates the same
 * m_state that Frame advances, so it should have arrived before the first framed message. Nothing
 * arrives unless the Qt event loop runs, which the waiting methods see to.
 */
#include "tests/server/scripted_peer.h"

#include "protocol/chat_body.h"
#include "protocol/connection_records.h"
#include "protocol/message_assembly.h"
#include "protocol/move_wire_record.h"

#include <QtTest/QTest>
#include <algorithm>
#include <sys/socket.h>

namespace tavlero::test {

ScriptedPeer::ScriptedPeer(const ProtocolSettings& settings) : m_state(settings), m_reader(settings) {
    QObject::connect(&m_socket, &QTcpSocket::readyRead, [this] { OnReadyRead(); });
}

ScriptedPeer::~ScriptedPeer() {
    // The body runs while all members still exist, so a signal raised by the abort finds the
    // reader and the inbox alive.
    m_socket.abort();
}

void ScriptedPeer::StopReading() {
    constexpr int kSmall = 4096;
    if (!Connected()) {
        m_socket.setSocketOption(QAbstractSocket::ReceiveBufferSizeSocketOption, kSmall);
        return;
    }
    // From here on the inbox gets nothing new. The one-byte limit keeps Qt from draining the
    // kernel's buffer, and the small kernel buffer soon fills, so the server's writes back up.
    QObject::disconnect(&m_socket, &QTcpSocket::readyRead, nullptr, nullptr);
    m_socket.setReadBufferSize(1);
    ::setsockopt(static_cast<int>(m_socket.socketDescriptor()), SOL_SOCKET, SO_RCVBUF, &kSmall, sizeof kSmall);
}

bool ScriptedPeer::Connect(quint16 port) {
    m_socket.connectToHost(QHostAddress::LocalHost, port);
    return QTest::qWaitFor([this] { return Connected(); }, kWaitMs);
}

void ScriptedPeer::Login(std::uint32_t userId, std::int16_t table, std::int16_t seat, std::int16_t watchno,
                         std::int16_t subtype) {
    LoginRecord login;
    login.userId = userId;
    login.deskno = table;
    login.seatno = seat;
    login.watchno = watchno;
    login.subtype = subtype;
    SendRecord(MSG_LOGIN, login);
}

void ScriptedPeer::Send(MessageType type, std::span<const std::uint8_t> payload) {
    const auto message = Frame(type, payload);
    if (!message.empty()) {
        SendRaw(message);
    }
}

// The state moves on even if the caller never sends the bytes, so framed messages should go out
// once each, in the order they were framed.
std::vector<std::uint8_t> ScriptedPeer::Frame(MessageType type, std::span<const std::uint8_t> payload) {
    m_state.AdvanceForSend();
    auto message = AssembleClientMessage(type, payload, m_state);
    return message ? std::move(*message) : std::vector<std::uint8_t>{};
}

std::size_t ScriptedPeer::WriteWhatFits(std::span<const std::uint8_t> bytes) {
    // Bytes still waiting in Qt's buffer would be overtaken by a direct send, so nothing is
    // written until they are gone.
    if (m_socket.bytesToWrite() > 0) {
        return 0;
    }
    // Takes what the kernel has room for and returns at once: of 1000 bytes perhaps 300, leaving
    // the caller to go on from there. A full buffer and an error both give 0, and a closed
    // connection raises no SIGPIPE.
    const auto written = ::send(static_cast<int>(m_socket.socketDescriptor()), bytes.data(), bytes.size(),
                                MSG_DONTWAIT | MSG_NOSIGNAL);
    return written > 0 ? static_cast<std::size_t>(written) : 0;
}

void ScriptedPeer::SendMove(const MoveRecord& move) {
    SendRecord(MSG_MOVE, MoveWireRecord{move});
}

void ScriptedPeer::SendChat(std::uint32_t userId, const std::string& text, MessageType type) {
    ChatBody chat;
    chat.senderId = userId;
    chat.watchno = -1;
    chat.fontFace = "SimSun";
    chat.text = text;
    Send(type, chat.Encode());
}

void ScriptedPeer::SendRaw(std::span<const std::uint8_t> bytes) {
    m_lastSent.assign(bytes.begin(), bytes.end());
    m_socket.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
    m_socket.flush();
}

void ScriptedPeer::OnReadyRead() {
    const QByteArray data = m_socket.readAll();
    for (auto& message : m_reader.Feed(std::span(reinterpret_cast<const std::uint8_t*>(data.constData()),
                                                 static_cast<std::size_t>(data.size())))) {
        if (!message) {
            // The mark stays set, but messages that follow are still kept.
            m_broken = true;
            continue;
        }
        if (m_takeHandshake && message->type == MSG_SEQUENCE_HANDSHAKE) {
            if (const auto h = HandshakeRecord::Decode(message->body)) {
                m_state.TakeHandshake(*h);
            }
        }
        // The handshake is put in the inbox too, so a test can wait for it with Expect.
        m_inbox.push_back(std::move(*message));
    }
}

std::optional<ServerMessage> ScriptedPeer::Expect(MessageType type, int timeoutMs) {
    const auto find = [&] {
        return std::find_if(m_inbox.begin(), m_inbox.end(),
                            [&](const ServerMessage& m) { return m.type == type; });
    };
    if (find() == m_inbox.end() && !QTest::qWaitFor([&] { return find() != m_inbox.end(); }, timeoutMs)) {
        return std::nullopt;
    }
    // Looked up afresh, since messages added during the wait may have invalidated an earlier
    // iterator. The oldest match is taken and the rest keep their order.
    const auto it = find();
    ServerMessage message = std::move(*it);
    m_inbox.erase(it);
    return message;
}

// Looks only at what has already been read and does not run the event loop, so false may just mean
// not yet.
bool ScriptedPeer::Has(MessageType type) const {
    return std::any_of(m_inbox.begin(), m_inbox.end(),
                       [&](const ServerMessage& m) { return m.type == type; });
}

// A socket that was never connected is in the same state, so this is then true at once.
bool ScriptedPeer::WaitClosed(int timeoutMs) {
    return QTest::qWaitFor([this] { return m_socket.state() == QAbstractSocket::UnconnectedState; },
                           timeoutMs);
}

MoveRecord Move(int from, int to, std::int16_t side, std::int16_t moveNumber, std::int16_t routeIndex,
                std::int16_t clock) {
    MoveRecord move;
    move.from = from;
    move.to = to;
    move.side = side;
    // The kind is fixed; a test that moves another piece has to set it on the result.
    move.pieceKind = kPieceKindMan;
    move.routeIndex = routeIndex;
    move.moveNumber = moveNumber;
    move.clock = clock;
    return move;
}

} // namespace tavlero::test
