/*
 * Opens a non-blocking TCP socket and passes each accepted descriptor to a callback, driven by the
 * Qt event loop. Listen binds the socket and then creates the notifier, which calls OnReadable
 * while connections wait. When accepting fails for more than a single lost connection, OnReadable
 * disables the notifier and starts m_resume, which enables it again after the pause.
 */
#include "server/listener.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace tavlero::server {

namespace {

// Connections taken in one turn of the loop; the rest wait for the next, after the clients had theirs.
constexpr int kAcceptsPerTurn = 64;
constexpr int kBacklog = 511;

QString ErrnoText(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

} // namespace

Listener::Listener(OnAccepted onAccepted, OnTrouble onTrouble, int pauseMs, QObject* parent)
    : QObject(parent), m_onAccepted(std::move(onAccepted)), m_onTrouble(std::move(onTrouble)),
      m_pauseMs(pauseMs) {
    // One shot for each failure: if accepting still fails after the pause, OnReadable starts the
    // timer again.
    m_resume.setSingleShot(true);
    connect(&m_resume, &QTimer::timeout, this, [this] {
        if (m_notifier) {
            m_notifier->setEnabled(true);
        }
    });
}

Listener::~Listener() {
    // The notifier goes first, so that it does not watch a closed descriptor.
    m_notifier.reset();
    if (m_fd >= 0) {
        ::close(m_fd);
    }
}

bool Listener::Listen(const QHostAddress& address, quint16 port, QString* error) {
    const auto fail = [&](const QString& what) {
        if (error != nullptr) {
            *error = what;
        }
        if (m_fd >= 0) {
            ::close(m_fd);
            m_fd = -1;
        }
        return false;
    };
    if (m_fd >= 0) {
        return fail(QStringLiteral("already listening"));
    }
    sockaddr_storage storage{};
    socklen_t length = 0;
    int family = AF_INET;
    if (address.protocol() == QAbstractSocket::IPv4Protocol) {
        auto* in = reinterpret_cast<sockaddr_in*>(&storage);
        in->sin_family = AF_INET;
        in->sin_port = htons(port);
        in->sin_addr.s_addr = htonl(address.toIPv4Address());
        length = sizeof(sockaddr_in);
    } else if (address.protocol() == QAbstractSocket::IPv6Protocol) {
        family = AF_INET6;
        auto* in6 = reinterpret_cast<sockaddr_in6*>(&storage);
        in6->sin6_family = AF_INET6;
        in6->sin6_port = htons(port);
        const Q_IPV6ADDR bytes = address.toIPv6Address();
        std::memcpy(&in6->sin6_addr, &bytes, sizeof bytes);
        length = sizeof(sockaddr_in6);
    } else {
        return fail(QStringLiteral("not an IPv4 or IPv6 address"));
    }
    m_fd = ::socket(family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (m_fd < 0) {
        return fail(ErrnoText(errno));
    }
    const int one = 1;
    ::setsockopt(m_fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    // IPv4 clients do not reach this socket as mapped addresses, so the same port stays free for a
    // separate IPv4 listener.
    if (family == AF_INET6) {
        ::setsockopt(m_fd, IPPROTO_IPV6, IPV6_V6ONLY, &one, sizeof one);
    }
    if (::bind(m_fd, reinterpret_cast<const sockaddr*>(&storage), length) != 0 ||
        ::listen(m_fd, kBacklog) != 0) {
        // The text is made from errno before fail closes the socket, since closing could overwrite
        // it.
        return fail(ErrnoText(errno));
    }
    // For port 0 the kernel chooses the number, so the port is asked for here and not copied from
    // the argument.
    sockaddr_storage bound{};
    socklen_t boundLength = sizeof bound;
    if (::getsockname(m_fd, reinterpret_cast<sockaddr*>(&bound), &boundLength) != 0) {
        return fail(ErrnoText(errno));
    }
    m_address = address;
    m_port = family == AF_INET ? ntohs(reinterpret_cast<const sockaddr_in*>(&bound)->sin_port)
                               : ntohs(reinterpret_cast<const sockaddr_in6*>(&bound)->sin6_port);
    m_notifier = std::make_unique<QSocketNotifier>(m_fd, QSocketNotifier::Read);
    connect(m_notifier.get(), &QSocketNotifier::activated, this, [this] { OnReadable(); });
    return true;
}

void Listener::OnReadable() {
    // Stopping with connections still queued loses none: the socket stays readable, and the
    // notifier fires again in the next turn.
    for (int taken = 0; taken < kAcceptsPerTurn; ++taken) {
        const int fd = ::accept4(m_fd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd >= 0) {
            // From here on the descriptor belongs to the callee; nothing in this class closes it.
            m_onAccepted(fd);
            continue;
        }
        const int error = errno;
        switch (error) {
        // Both names mean that the queue is empty. Where they share one value, a second case label
        // would not compile, hence the condition.
        case EAGAIN:
#if EAGAIN != EWOULDBLOCK
        case EWOULDBLOCK:
#endif
            return;
        case EINTR:
        case ECONNABORTED:
        case EPROTO:
            // A lost connection still counts towards kAcceptsPerTurn, so a run of them cannot hold
            // up the loop.
            continue; // that one connection is gone; the next may be fine
        default:
            // Out of descriptors or memory: the connection stays queued and the socket readable.
            m_notifier->setEnabled(false);
            m_resume.start(m_pauseMs);
            m_onTrouble(QStringLiteral("cannot accept a connection: %1; new connections wait %2 s")
                            .arg(ErrnoText(error))
                            .arg(m_pauseMs / 1000));
            return;
        }
    }
}

} // namespace tavlero::server
