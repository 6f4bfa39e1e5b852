#include "server/tcp_server.h"

#include "server/server_core.h"

#include <algorithm>
#include <unistd.h>

namespace tavlero::server {

namespace {

// A client that stops reading cannot make the server hold its messages without end.
constexpr qint64 kMaxPendingBytes = 4 * 1024 * 1024;
// How long a closing connection may take to deliver its last messages.
constexpr int kCloseTimeoutMs = 10000;
// How long the listener rests after accept failed (no file descriptor left).
constexpr int kAcceptPauseMs = 1000;

QString PeerName(const QTcpSocket& socket) {
    const QHostAddress address = socket.peerAddress();
    return address.protocol() == QAbstractSocket::IPv6Protocol
               ? QStringLiteral("[%1]:%2").arg(address.toString()).arg(socket.peerPort())
               : QStringLiteral("%1:%2").arg(address.toString()).arg(socket.peerPort());
}

} // namespace

SocketPeer::SocketPeer(ServerCore& core, OutputBatch& batch, QTcpSocket* socket, qint64 readBudget,
                       QObject* parent, const QByteArray& alreadyRead)
    : QObject(parent), m_core(core), m_batch(batch), m_socket(socket), m_readBudget(readBudget) {
    m_socket->setParent(this);
    // Bytes wait in the kernel, not here, while the core works through its share of them: a client
    // that sends without pause cannot make the server buffer without end.
    m_socket->setReadBufferSize(4 * m_readBudget);
    m_socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    m_closeTimer.setSingleShot(true);
    connect(&m_closeTimer, &QTimer::timeout, this, [this] { m_socket->abort(); });
    connect(m_socket, &QTcpSocket::readyRead, this, [this] { OnReadyRead(); });
    connect(m_socket, &QTcpSocket::disconnected, this, [this] { Gone(); });
    m_id = m_core.Open(*this, PeerName(*m_socket), m_socket->peerAddress());
    if (m_id == 0) {
        m_gone = true; // the core never knew it
        m_socket->abort();
        deleteLater();
        return;
    }
    if (!alreadyRead.isEmpty()) {
        m_core.Receive(m_id, std::span(reinterpret_cast<const std::uint8_t*>(alreadyRead.constData()),
                                       static_cast<std::size_t>(alreadyRead.size())));
    }
    if (m_gone) {
        return;
    }
    if (m_socket->state() != QAbstractSocket::ConnectedState) {
        Gone();
    } else if (m_socket->bytesAvailable() > 0) {
        OnReadyRead();
    }
}

SocketPeer::~SocketPeer() {
    if (m_marked) {
        m_batch.Forget(*this);
    }
    if (!m_gone) {
        m_gone = true;
        m_core.Closed(m_id);
    }
}

void SocketPeer::Send(std::span<const std::uint8_t> bytes) {
    if (m_gone || m_overflow || bytes.empty()) {
        return;
    }
    if (m_socket->bytesToWrite() + static_cast<qint64>(m_out.size()) > kMaxPendingBytes) {
        m_overflow = true;
        m_out.clear();
        // Not from inside the core's call: the core hears of it like of any other hang-up.
        QMetaObject::invokeMethod(
            this, [this] { m_socket->abort(); }, Qt::QueuedConnection);
        return;
    }
    m_out.insert(m_out.end(), bytes.begin(), bytes.end());
    if (!m_marked) {
        m_marked = true;
        m_batch.Mark(*this);
    }
}

void SocketPeer::FlushOutput() {
    m_marked = false;
    if (m_gone || m_overflow || m_out.empty()) {
        m_out.clear();
        return;
    }
    m_socket->write(m_out.data(), static_cast<qint64>(m_out.size()));
    m_out.clear();
    m_socket->flush();
}

void SocketPeer::Close(bool flush) {
    if (m_gone) {
        return;
    }
    if (flush) {
        FlushOutput(); // the refusal it should read goes first
        m_closeTimer.start(kCloseTimeoutMs);
        m_socket->disconnectFromHost();
    } else {
        m_out.clear();
        m_socket->abort();
    }
}

void SocketPeer::OnReadyRead() {
    m_readScheduled = false;
    if (m_gone || m_socket->bytesAvailable() <= 0) {
        return;
    }
    const QByteArray data = m_socket->read(m_readBudget);
    if (!data.isEmpty()) {
        m_core.Receive(m_id, std::span(reinterpret_cast<const std::uint8_t*>(data.constData()),
                                       static_cast<std::size_t>(data.size())));
    }
    if (!m_gone && !m_readScheduled && m_socket->bytesAvailable() > 0) {
        // readyRead does not come again for bytes already buffered: ask for another turn.
        m_readScheduled = true;
        QMetaObject::invokeMethod(this, [this] { OnReadyRead(); }, Qt::QueuedConnection);
    }
}

void SocketPeer::Gone() {
    if (m_gone || m_draining) {
        return;
    }
    // What the peer sent before it hung up still counts (a quit right before the close).
    m_draining = true;
    while (!m_gone && !m_overflow && m_socket->bytesAvailable() > 0) {
        const QByteArray data = m_socket->read(m_readBudget);
        if (data.isEmpty()) {
            break;
        }
        m_core.Receive(m_id, std::span(reinterpret_cast<const std::uint8_t*>(data.constData()),
                                       static_cast<std::size_t>(data.size())));
    }
    m_draining = false;
    if (m_gone) {
        return;
    }
    m_gone = true;
    m_closeTimer.stop();
    m_core.Closed(m_id, m_overflow ? QStringLiteral("more than %1 bytes waited to be sent to it")
                                         .arg(kMaxPendingBytes)
                                   : QString());
    deleteLater();
}

TcpServer::TcpServer(ServerCore& core, qint64 readBudgetBytes, QObject* parent)
    : QObject(parent), m_core(core), m_readBudget(std::max<qint64>(readBudgetBytes, 1)),
      m_listener([this](int descriptor) { Adopt(descriptor, {}); },
                 [this](const QString& line) { m_core.Report(line); }, kAcceptPauseMs) {}

TcpServer::~TcpServer() {
    // The peers go before the batch they are marked in (children would outlive the members).
    qDeleteAll(findChildren<SocketPeer*>(Qt::FindDirectChildrenOnly));
}

bool TcpServer::Listen(const QHostAddress& address, quint16 port, QString* error) {
    return m_listener.Listen(address, port, error);
}

void TcpServer::Adopt(int descriptor, const QByteArray& alreadyRead) {
    auto* socket = new QTcpSocket;
    if (!socket->setSocketDescriptor(descriptor)) {
        m_core.Report(QStringLiteral("cannot take an accepted connection: %1").arg(socket->errorString()));
        ::close(descriptor);
        delete socket;
        return;
    }
    // Owned by this server through the parent.
    new SocketPeer(m_core, m_batch, socket, m_readBudget, this, alreadyRead);
}

} // namespace tavlero::server
