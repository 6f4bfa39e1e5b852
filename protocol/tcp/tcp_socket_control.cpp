#include "protocol/tcp/tcp_socket_control.h"

#include <QHostAddress>
#include <QHostInfo>
#include <QNetworkProxy>
#include <QTcpSocket>
#include <QTimer>
#include <algorithm>

namespace tavlero {

namespace {

// The most the socket holds for us before it stops reading from the system, so a flood from the
// server waits in the kernel instead of our memory.
constexpr qint64 kSocketReadBuffer = 64 * 1024;
// What one read takes during the proxy handshake.
constexpr qint64 kHandshakeChunk = 1024;

// The lobby hands ports over as signed 16-bit values widened with their sign, so a port above 32767
// arrives negative; its low 16 bits are the port it meant.
std::uint16_t PortOf(std::int32_t port) {
    return static_cast<std::uint16_t>(static_cast<std::uint32_t>(port) & 0xFFFFu);
}

} // namespace

TcpSocketControl::TcpSocketControl(platform::Timers& timers)
    : m_timers(timers), m_context(std::make_unique<QObject>()) {}

TcpSocketControl::~TcpSocketControl() {
    m_timers.stop(*this, kConnectTimer);
    // Destroying the context first drops every pending lambda before the members they use go away.
    m_socket = nullptr;
    m_context.reset();
}

void TcpSocketControl::onTimer(int id) {
    if (id == kConnectTimer) {
        m_timers.stop(*this, kConnectTimer);
        FailAttempt(QStringLiteral("the connection attempt timed out"));
    }
}

void TcpSocketControl::Abandon() {
    ++m_generation;
    m_timers.stop(*this, kConnectTimer);
    if (m_socket != nullptr) {
        QObject::disconnect(m_socket, nullptr, m_context.get(), nullptr);
        m_socket->abort();
        m_socket->deleteLater(); // we may be inside one of its signals
        m_socket = nullptr;
    }
    m_handshake.reset();
    m_pending.clear();
    m_state = State::kIdle;
}

void TcpSocketControl::Disconnect() {
    Abandon();
    m_receiveSize = 0;
    // The table passes its proxy again before every Connect; a proxy left over from an earlier attempt
    // must not outlive a lobby that stopped using one.
    m_proxy.reset();
}

void TcpSocketControl::UseProxy(std::int16_t kind, const QString& address, std::int32_t port) {
    m_proxy = Proxy{kind, address, PortOf(port), {}, {}};
}

void TcpSocketControl::UseProxyLogin(std::int16_t kind, const QString& address, std::int32_t port,
                                     const QString& user, const QString& password) {
    m_proxy = Proxy{kind, address, PortOf(port), user, password};
}

bool TcpSocketControl::Connect(const QString& address, std::int32_t port) {
    Abandon();
    m_receiveSize = 0;
    m_targetHost = address.trimmed();
    m_targetPort = PortOf(port);
    m_lastError.clear();
    if (m_targetHost.isEmpty() || m_targetPort == 0) {
        FailLater(QStringLiteral("no server address or port"));
        return false;
    }
    m_timers.start(*this, kConnectTimer, std::max(1, m_connectTimeoutMs));
    if (!m_proxy) {
        StartTcp(m_targetHost, m_targetPort);
        return true;
    }
    if (!IsProxyKind(m_proxy->kind) || m_proxy->address.trimmed().isEmpty() || m_proxy->port == 0) {
        FailLater(QStringLiteral("the proxy setting is incomplete"));
        return false;
    }
    ProxyRequest request{static_cast<ProxyKind>(m_proxy->kind),
                         m_targetHost,
                         m_targetPort,
                         0,
                         m_proxy->user,
                         m_proxy->password};
    if (request.kind != ProxyKind::kSocks4) {
        m_handshake = std::make_unique<ProxyHandshake>(std::move(request));
        StartTcp(m_proxy->address.trimmed(), m_proxy->port);
        return true;
    }
    // SOCKS4 carries only an IPv4 address, so a name is looked up here first.
    const QHostAddress literal(m_targetHost);
    if (literal.protocol() == QAbstractSocket::IPv4Protocol) {
        request.targetIpv4 = literal.toIPv4Address();
        m_handshake = std::make_unique<ProxyHandshake>(std::move(request));
        StartTcp(m_proxy->address.trimmed(), m_proxy->port);
        return true;
    }
    m_state = State::kResolving;
    const std::uint64_t generation = m_generation;
    QHostInfo::lookupHost(
        m_targetHost, m_context.get(), [this, generation, request](const QHostInfo& info) mutable {
            if (generation != m_generation || m_state != State::kResolving) {
                return;
            }
            const auto addresses = info.addresses();
            const auto v4 = std::find_if(addresses.begin(), addresses.end(), [](const auto& a) {
                return a.protocol() == QAbstractSocket::IPv4Protocol;
            });
            if (v4 == addresses.end()) {
                FailAttempt(QStringLiteral("the server name has no IPv4 address for SOCKS4"));
                return;
            }
            request.targetIpv4 = v4->toIPv4Address();
            m_handshake = std::make_unique<ProxyHandshake>(std::move(request));
            StartTcp(m_proxy->address.trimmed(), m_proxy->port);
        });
    return true;
}

void TcpSocketControl::StartTcp(const QString& host, std::uint16_t port) {
    m_socket = new QTcpSocket(m_context.get()); // owned by m_context
    // We speak to proxies ourselves; an application-wide proxy must not wrap the connection again.
    m_socket->setProxy(QNetworkProxy::NoProxy);
    m_socket->setReadBufferSize(kSocketReadBuffer);
    QObject::connect(m_socket, &QTcpSocket::connected, m_context.get(), [this] { OnTcpConnected(); });
    QObject::connect(m_socket, &QTcpSocket::readyRead, m_context.get(), [this] { OnReadable(); });
    QObject::connect(m_socket, &QTcpSocket::errorOccurred, m_context.get(), [this] { OnSocketError(); });
    QObject::connect(m_socket, &QTcpSocket::disconnected, m_context.get(), [this] { OnSocketError(); });
    m_state = State::kConnecting;
    m_socket->connectToHost(host, port);
}

void TcpSocketControl::OnTcpConnected() {
    if (m_state != State::kConnecting) {
        return;
    }
    m_socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    if (!m_handshake) {
        Succeed();
        return;
    }
    m_state = State::kProxyHandshake;
    const auto hello = m_handshake->Start();
    if (m_handshake->status() == ProxyHandshake::Status::kFailed) {
        FailAttempt(QString::fromLatin1(m_handshake->FailureReason()));
        return;
    }
    m_socket->write(reinterpret_cast<const char*>(hello.data()), static_cast<qint64>(hello.size()));
}

void TcpSocketControl::OnReadable() {
    if (m_state == State::kConnected) {
        Pump();
        return;
    }
    if (m_state != State::kProxyHandshake) {
        return;
    }
    std::vector<std::uint8_t> chunk(kHandshakeChunk);
    while (m_socket != nullptr && m_state == State::kProxyHandshake && m_socket->bytesAvailable() > 0) {
        const qint64 got = m_socket->read(reinterpret_cast<char*>(chunk.data()), kHandshakeChunk);
        if (got <= 0) {
            break;
        }
        std::vector<std::uint8_t> reply;
        const auto status = m_handshake->Feed(std::span(chunk.data(), static_cast<std::size_t>(got)), reply);
        if (!reply.empty()) {
            m_socket->write(reinterpret_cast<const char*>(reply.data()), static_cast<qint64>(reply.size()));
        }
        if (status == ProxyHandshake::Status::kFailed) {
            FailAttempt(QString::fromLatin1(m_handshake->FailureReason()));
            return;
        }
        if (status == ProxyHandshake::Status::kDone) {
            // Whatever came behind the proxy's answer is already the server's.
            m_pending = m_handshake->TakeLeftover();
            m_handshake.reset();
            Succeed();
            return;
        }
    }
}

void TcpSocketControl::OnSocketError() {
    if (m_socket == nullptr) {
        return;
    }
    switch (m_state) {
    case State::kConnecting:
    case State::kProxyHandshake:
        FailAttempt(m_socket->errorString());
        break;
    case State::kConnected: {
        // Hand on what did arrive completely, then stop: there is no event for a closed connection.
        Pump();
        if (m_state == State::kConnected && m_socket != nullptr) {
            m_lastError = m_socket->errorString();
            m_state = State::kClosed;
        }
        break;
    }
    default:
        break;
    }
}

void TcpSocketControl::FailAttempt(const QString& why) {
    if (m_state == State::kIdle || m_state == State::kConnected || m_state == State::kClosed) {
        return;
    }
    Abandon();
    m_lastError = why;
    NotifyConnected(0);
}

void TcpSocketControl::FailLater(const QString& why) {
    m_lastError = why;
    const std::uint64_t generation = m_generation;
    QTimer::singleShot(0, m_context.get(), [this, generation] {
        if (generation == m_generation) {
            ++m_generation;
            NotifyConnected(0);
        }
    });
}

void TcpSocketControl::Succeed() {
    m_timers.stop(*this, kConnectTimer);
    m_state = State::kConnected;
    const std::uint64_t generation = m_generation;
    NotifyConnected(1);
    if (generation == m_generation && m_state == State::kConnected) {
        SchedulePump();
    }
}

std::int16_t TcpSocketControl::SendData(std::span<const std::uint8_t> bytes) {
    if (bytes.empty() || bytes.size() > static_cast<std::size_t>(kMaxReceiveSize)) {
        throw SocketControlError("SendData: the byte count does not fit");
    }
    if (m_state != State::kConnected || m_socket == nullptr) {
        return 0;
    }
    const std::uint64_t generation = m_generation;
    const qint64 written =
        m_socket->write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
    // Handing the bytes to the system now lets a connection the peer has reset fail this very call.
    if (written >= 0 && m_socket != nullptr) {
        m_socket->flush();
    }
    // A connection the peer has reset takes nothing more. That is the line's end, not a failed call:
    // it comes at the end of every game a server closes, and the table notices the silence itself.
    if (written < 0 || generation != m_generation || m_state != State::kConnected) {
        return 0;
    }
    return static_cast<std::int16_t>(written);
}

bool TcpSocketControl::SetReceiveSize(std::int32_t count) {
    if (count <= 0 || count > kMaxReceiveSize) {
        throw SocketControlError("SetReceiveSize: the byte count is out of range");
    }
    m_receiveSize = count;
    if (!m_pumping) {
        SchedulePump();
    }
    return true;
}

void TcpSocketControl::SchedulePump() {
    if (m_pumpScheduled || m_state != State::kConnected) {
        return;
    }
    m_pumpScheduled = true;
    const std::uint64_t generation = m_generation;
    QTimer::singleShot(0, m_context.get(), [this, generation] {
        m_pumpScheduled = false;
        if (generation == m_generation) {
            Pump();
        }
    });
}

void TcpSocketControl::Pump() {
    if (m_pumping) {
        return; // a listener's SetReceiveSize during a delivery: the loop below picks the new size up
    }
    m_pumping = true;
    const std::uint64_t generation = m_generation;
    while (generation == m_generation && m_state == State::kConnected && m_receiveSize > 0) {
        const auto want = static_cast<std::size_t>(m_receiveSize);
        if (m_pending.size() < want && m_socket != nullptr) {
            const std::size_t had = m_pending.size();
            m_pending.resize(want);
            const qint64 got = m_socket->read(reinterpret_cast<char*>(m_pending.data() + had),
                                              static_cast<qint64>(want - had));
            m_pending.resize(had + static_cast<std::size_t>(std::max<qint64>(got, 0)));
        }
        if (m_pending.size() < want) {
            break;
        }
        std::vector<std::uint8_t> piece(m_pending.begin(),
                                        m_pending.begin() + static_cast<std::ptrdiff_t>(want));
        m_pending.erase(m_pending.begin(), m_pending.begin() + static_cast<std::ptrdiff_t>(want));
        NotifyReceive(piece);
    }
    m_pumping = false;
}

} // namespace tavlero
