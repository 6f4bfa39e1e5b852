/*
 * Opens a crowd of loopback connections that log in, send a chat line every second and stop
 * reading once their handshake has arrived. Each connection has its own socket, reader and
 * protocol state, and the handshake marks it ready for the timer-driven chat. Data sent to it
 * afterwards backs up in the socket buffers while its own sending goes on.
 */
#include "bench/server_load/chat_crowd.h"

#include "protocol/chat_body.h"
#include "protocol/connection_records.h"
#include "protocol/message_assembly.h"

#include <QHostAddress>
#include <algorithm>

namespace tavlero::bench {

namespace {

void SendFrom(QTcpSocket& socket, ProtocolState& state, MessageType type, std::span<const std::uint8_t> body) {
    // The state moves on before the message is assembled from it, and it stays advanced even if
    // assembly fails and nothing is written.
    state.AdvanceForSend();
    if (auto message = AssembleClientMessage(type, body, state)) {
        socket.write(reinterpret_cast<const char*>(message->data()), static_cast<qint64>(message->size()));
    }
}

} // namespace

void ChatCrowd::Start(quint16 port, std::uint32_t firstUser, int count, int tables) {
    for (int i = 0; i < count; ++i) {
        auto w = std::make_unique<Watcher>();
        // The lambdas below keep this raw pointer; it stays valid when m_watchers grows, because
        // the vector moves only the owning pointers.
        Watcher* watcher = w.get();
        watcher->user = firstUser + static_cast<std::uint32_t>(i);
        watcher->socket = std::make_unique<QTcpSocket>();
        QTcpSocket* s = watcher->socket.get();
        s->setSocketOption(QAbstractSocket::ReceiveBufferSizeSocketOption, 4096);
        LoginRecord login;
        login.userId = watcher->user;
        // Watchers are dealt round the tables, so tables must not be zero. With 10 tables, i = 23
        // gets deskno 4, seatno 1 and watchno 2.
        login.deskno = static_cast<std::int16_t>(1 + i % tables);
        login.seatno = static_cast<std::int16_t>(i % 2);
        login.watchno = static_cast<std::int16_t>(i / tables);
        connect(s, &QTcpSocket::connected, this,
                [watcher, login] { SendFrom(*watcher->socket, watcher->state, MSG_LOGIN, login.Encode()); });
        connect(s, &QTcpSocket::readyRead, this, [watcher] {
            const QByteArray data = watcher->socket->readAll();
            for (auto& message : watcher->reader.Feed(std::span(
                     reinterpret_cast<const std::uint8_t*>(data.constData()), static_cast<std::size_t>(data.size())))) {
                if (message && message->type == MSG_SEQUENCE_HANDSHAKE) {
                    if (const auto handshake = HandshakeRecord::Decode(message->body)) {
                        watcher->state.TakeHandshake(*handshake);
                        watcher->ready = true;
                        // From now on it reads nothing.
                        QObject::disconnect(watcher->socket.get(), &QTcpSocket::readyRead, nullptr, nullptr);
                        // Without this limit Qt would go on draining the socket into its own
                        // memory, even with no slot connected.
                        watcher->socket->setReadBufferSize(1);
                        // Messages that came in the same batch after the handshake are dropped.
                        return;
                    }
                }
            }
        });
        s->connectToHost(QHostAddress::LocalHost, port);
        m_watchers.push_back(std::move(w));
    }
    connect(&m_timer, &QTimer::timeout, this, [this] { Chat(); });
    m_timer.start(1000);
}

void ChatCrowd::Chat() {
    for (auto& watcher : m_watchers) {
        // A watcher without its handshake is skipped and tried again at the next tick.
        if (!watcher->ready || watcher->socket->state() != QAbstractSocket::ConnectedState) {
            continue;
        }
        ChatBody chat;
        chat.senderId = watcher->user;
        chat.watchno = 0;
        chat.fontFace = "SimSun";
        chat.text.assign(400, 'x');
        SendFrom(*watcher->socket, watcher->state, MSG_CHAT, chat.Encode());
    }
}

void ChatCrowd::Stop() {
    m_timer.stop();
    // Destroying the sockets closes the connections, so Connected() then gives 0.
    m_watchers.clear();
}

int ChatCrowd::Connected() const {
    // Counts open sockets, whether or not their handshake has come.
    return static_cast<int>(std::count_if(m_watchers.begin(), m_watchers.end(), [](const auto& w) {
        return w->socket->state() == QAbstractSocket::ConnectedState;
    }));
}

} // namespace tavlero::bench
