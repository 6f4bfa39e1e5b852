/*
 * Keeps a fixed number of login connections going, replacing each as it ends. Start sizes the
 * slots and fills them through Launch; the first data, disconnect or error on a socket counts as
 * its answer and launches a successor in the same slot, so the event loop sustains the load until
 * Stop empties the slots.
 */
#include "bench/server_load/login_flood.h"

#include "protocol/connection_records.h"
#include "protocol/message_assembly.h"
#include "protocol/protocol_state.h"

#include <QHostAddress>
#include <algorithm>

namespace tavlero::bench {

void LoginFlooder::Start(quint16 port, int inFlight, std::uint32_t firstKnown, std::uint32_t knownCount) {
    m_port = port;
    m_firstKnown = firstKnown;
    // Launch takes a remainder by this count, so it must not be zero.
    m_knownCount = std::max<std::uint32_t>(knownCount, 1);
    m_slots.resize(static_cast<std::size_t>(inFlight));
    for (std::size_t slot = 0; slot < m_slots.size(); ++slot) {
        Launch(slot);
    }
}

void LoginFlooder::Stop() {
    m_slots.clear();
}

void LoginFlooder::Launch(std::size_t slot) {
    const std::uint64_t n = m_launched++;
    auto socket = std::make_unique<QTcpSocket>();
    QTcpSocket* s = socket.get();
    // 127.0.0.2 to 127.0.0.251: many addresses, none of them capped (loopback), as a crowd of proxies.
    s->bind(QHostAddress(QStringLiteral("127.0.0.%1").arg(2 + n % 250)));
    LoginRecord login;
    const bool known = n % 2 == 0;
    login.userId = known ? m_firstKnown + static_cast<std::uint32_t>((n / 2) % m_knownCount)
                         : 900000000u + static_cast<std::uint32_t>(n % 1000000);
    login.deskno = static_cast<std::int16_t>(30000 + n % 1000);
    login.seatno = 0;
    login.watchno = 0;
    connect(s, &QTcpSocket::connected, this, [s, login] {
        ProtocolState state(ProtocolSettings::Defaults());
        state.AdvanceForSend();
        if (auto message = AssembleClientMessage(MSG_LOGIN, login.Encode(), state)) {
            s->write(reinterpret_cast<const char*>(message->data()), static_cast<qint64>(message->size()));
        }
    });
    const auto done = [this, slot, s] {
        // One socket can raise several of these signals; only the first still finds it in the
        // slot.
        if (slot < m_slots.size() && m_slots[slot].get() == s) {
            ++answered;
            // This runs inside the socket's own signal, so deletion must wait; disconnecting first
            // keeps abort from calling back here.
            QTcpSocket* ended = m_slots[slot].release();
            QObject::disconnect(ended, nullptr, this, nullptr);
            ended->abort();
            ended->deleteLater();
            Launch(slot);
        }
    };
    connect(s, &QTcpSocket::readyRead, this, done);
    connect(s, &QTcpSocket::disconnected, this, done);
    connect(s, &QTcpSocket::errorOccurred, this, done);
    s->connectToHost(QHostAddress::LocalHost, m_port);
    m_slots[slot] = std::move(socket);
}

} // namespace tavlero::bench
