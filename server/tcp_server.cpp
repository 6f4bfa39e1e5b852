/*
 * Carries bytes between client sockets and the server core, on non-blocking descriptors driven by
 * a poller. Incoming bytes go from OnReadable straight to the core. Outgoing ones collect in m_out
 * during a turn, move to m_pending when they are written out, and stay there until the kernel
 * takes them. What remains in m_pending counts against an output budget, and when that is spent
 * TcpServer hangs up on the peers with the most waiting. End closes a socket at once, while the
 * core hears of it later through Gone.
 */
#include "server/tcp_server.h"

#include "server/server_core.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

namespace tavlero::server {

namespace {

// A client that stops reading cannot make the server hold its messages without end.
constexpr std::size_t kMaxPendingBytes = 4 * 1024 * 1024;
// How long a closing connection may take to deliver its last messages.
constexpr int kCloseTimeoutMs = 10000;
// How long the listener rests after accept failed (no file descriptor left).
constexpr int kAcceptPauseMs = 1000;

QHostAddress PeerAddress(int fd, quint16* port) {
    sockaddr_storage storage{};
    socklen_t length = sizeof storage;
    *port = 0;
    if (::getpeername(fd, reinterpret_cast<sockaddr*>(&storage), &length) != 0) {
        return {};
    }
    *port = storage.ss_family == AF_INET6 ? ntohs(reinterpret_cast<const sockaddr_in6*>(&storage)->sin6_port)
                                          : ntohs(reinterpret_cast<const sockaddr_in*>(&storage)->sin_port);
    return QHostAddress(reinterpret_cast<const sockaddr*>(&storage));
}

QString PeerName(const QHostAddress& address, quint16 port) {
    return address.protocol() == QAbstractSocket::IPv6Protocol
               ? QStringLiteral("[%1]:%2").arg(address.toString()).arg(port)
               : QStringLiteral("%1:%2").arg(address.toString()).arg(port);
}

bool Retry(int error) {
    return error == EAGAIN || error == EWOULDBLOCK || error == EINTR;
}

} // namespace

SocketPeer::SocketPeer(ServerCore& core, TcpServer& server, int descriptor, std::vector<char>& readBuffer,
                       const QByteArray& alreadyRead, Arrival arrival)
    : QObject(&server), m_core(core), m_server(server), m_batch(server.m_batch), m_poller(server.m_poller),
      m_fd(descriptor), m_in(readBuffer) {
    m_server.m_peers.push_back(this);
    ::fcntl(m_fd, F_SETFL, ::fcntl(m_fd, F_GETFL) | O_NONBLOCK);
    const int one = 1;
    ::setsockopt(m_fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    m_closeTimer.setSingleShot(true);
    connect(&m_closeTimer, &QTimer::timeout, this, [this] { End({}); });
    quint16 port = 0;
    const QHostAddress address = PeerAddress(m_fd, &port);
    m_id = m_core.Open(*this, PeerName(address, port), address, std::move(arrival));
    // Id 0 is the core's refusal. With m_gone set the destructor reports no close for it, and with
    // m_fd at -1 it does not close the descriptor a second time.
    if (m_id == 0) {
        m_gone = true; // the core never knew it
        ::close(m_fd);
        m_fd = -1;
        deleteLater();
        return;
    }
    if (!m_poller.Watch(m_fd, *this, true, false)) {
        End(QStringLiteral("its socket could not be watched"));
        return;
    }
    if (!alreadyRead.isEmpty()) {
        m_core.Receive(m_id, std::span(reinterpret_cast<const std::uint8_t*>(alreadyRead.constData()),
                                       static_cast<std::size_t>(alreadyRead.size())));
    }
}

// Runs after Gone, or directly when the server is destroyed first. In that second case the core
// has not been told yet, so m_gone decides whether Closed is still owed.
SocketPeer::~SocketPeer() {
    std::erase(m_server.m_peers, this);
    m_out.clear();
    m_pending.clear();
    Recount();
    if (m_marked) {
        m_batch.Forget(*this);
    }
    if (m_fd >= 0) {
        m_poller.Unwatch(m_fd);
        ::close(m_fd);
    }
    if (!m_gone) {
        m_gone = true;
        m_core.Closed(m_id);
    }
}

void SocketPeer::Send(std::span<const std::uint8_t> bytes) {
    if (m_ending || m_closing || m_overflow || bytes.empty()) {
        return;
    }
    // Counts both buffers, so a total of exactly 4194304 bytes still passes and one more ends the
    // connection.
    if (m_pending.size() + m_out.size() + bytes.size() > kMaxPendingBytes) {
        m_overflow = true;
        m_out.clear();
        m_pending.clear();
        Recount();
        End(QStringLiteral("more than %1 bytes waited to be sent to it").arg(kMaxPendingBytes));
        return;
    }
    m_out.insert(m_out.end(), bytes.begin(), bytes.end());
    if (!m_marked) {
        m_marked = true;
        m_batch.Mark(*this);
    }
}

// Must follow each change of m_pending, since the budget is given the old share and the new one
// together: when 5000 waiting bytes shrink to 2000, it gets both numbers. Bytes still in m_out are
// not counted.
void SocketPeer::Recount() {
    const std::size_t now = Waiting();
    m_server.m_budget->Change(m_counted, now);
    m_counted = now;
    // A backlog once written leaves its memory behind; a large one is given back.
    constexpr std::size_t kKeptCapacity = 64 * 1024;
    if (m_pending.empty() && m_pending.capacity() > kKeptCapacity) {
        std::vector<char>().swap(m_pending);
    }
}

void SocketPeer::Shed() {
    m_overflow = true;
    m_out.clear();
    m_pending.clear();
    Recount();
    End(QStringLiteral("the server's output budget of %1 bytes was spent, and it had the most waiting")
            .arg(m_server.m_budget->Limit()));
}

void SocketPeer::FlushOutput() {
    m_marked = false;
    WriteOut();
}

void SocketPeer::WriteOut() {
    if (m_ending || m_out.empty()) {
        m_out.clear();
        Recount();
        return;
    }
    // Swapping avoids a copy when nothing is waiting; otherwise the new bytes go behind the older
    // ones, which keeps the stream in order.
    if (m_pending.empty()) {
        m_pending.swap(m_out);
    } else {
        m_pending.insert(m_pending.end(), m_out.begin(), m_out.end());
        m_out.clear();
    }
    if (!WritePending()) {
        End({});
    } else if (m_server.m_budget->Over()) {
        m_server.ShedOverBudget();
    }
}

// Sends until all is taken or the kernel's buffer is full. If 60000 of 100000 bytes go out before
// EAGAIN, those 60000 are erased in one step and 40000 wait for OnWritable. A false return leaves
// m_pending as it was, and both callers answer it with End, which clears it.
bool SocketPeer::WritePending() {
    std::size_t done = 0;
    while (done < m_pending.size()) {
        // MSG_NOSIGNAL makes a write to a closed connection return an error instead of raising
        // SIGPIPE, which by default would kill the process.
        const ssize_t n = ::send(m_fd, m_pending.data() + done, m_pending.size() - done, MSG_NOSIGNAL);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            break;
        }
        return false;
    }
    m_pending.erase(m_pending.begin(), m_pending.begin() + static_cast<std::ptrdiff_t>(done));
    Recount();
    // The poller is told only when the need changes. Watching for writing with nothing to send
    // would report the socket ready turn after turn.
    if (m_watchingWrite != !m_pending.empty()) {
        Rewatch();
    }
    if (m_pending.empty() && m_closing) {
        End({});
    }
    return true;
}

void SocketPeer::Rewatch() {
    m_watchingWrite = !m_pending.empty();
    m_poller.Change(m_fd, *this, !m_closing, m_watchingWrite);
}

void SocketPeer::OnWritable() {
    if (!m_ending && !WritePending()) {
        End({});
    }
}

void SocketPeer::Close(bool flush) {
    if (m_ending || m_closing) {
        return;
    }
    if (flush) {
        // The refusal it should read goes first; the line closes once the kernel has taken it.
        m_closing = true;
        Rewatch();
        m_closeTimer.start(kCloseTimeoutMs);
        WriteOut();
        // WriteOut returns early when nothing was gathered, so a close with both buffers empty has
        // to end here. WritePending may have ended it already, hence the m_ending test.
        if (!m_ending && m_pending.empty()) {
            End({});
        }
    } else {
        m_out.clear();
        m_pending.clear();
        Recount();
        End({});
    }
}

void SocketPeer::OnReadable() {
    if (m_ending || m_closing) {
        return;
    }
    // One share a turn; what is left waits in the kernel and the socket stays readable.
    const ssize_t n = ::recv(m_fd, m_in.data(), m_in.size(), 0);
    if (n > 0) {
        m_core.Receive(
            m_id, std::span(reinterpret_cast<const std::uint8_t*>(m_in.data()), static_cast<std::size_t>(n)));
        return;
    }
    // A result of 0 is the end of the stream and must not reach Retry, as recv sets errno only on
    // failure.
    if (n < 0 && Retry(errno)) {
        return;
    }
    End({}); // the peer hung up (what it sent before has been read), or the line failed
}

// m_ending is set first, so a second call returns at once and the first reason stands. The
// descriptor leaves the poller before it is closed, because the kernel may give the same number to
// the next connection.
void SocketPeer::End(const QString& why) {
    if (m_ending) {
        return;
    }
    m_ending = true;
    m_endReason = why;
    m_out.clear();
    m_pending.clear();
    Recount();
    m_closeTimer.stop();
    m_poller.Unwatch(m_fd);
    ::close(m_fd);
    m_fd = -1;
    // Not from inside the core's call: the core hears of it like of any other hang-up.
    QMetaObject::invokeMethod(
        this, [this] { Gone(); }, Qt::QueuedConnection);
}

void SocketPeer::Gone() {
    if (m_gone) {
        return;
    }
    m_gone = true;
    m_core.Closed(m_id, m_endReason);
    deleteLater();
}

// Members initialise in declaration order, so m_budget can rely on m_ownBudget and the buffer on
// m_readBudget. A read budget below 1 becomes 1, since recv into an empty buffer can return 0,
// which OnReadable takes for a hang-up.
TcpServer::TcpServer(ServerCore& core, qint64 readBudgetBytes, OutputBudget* budget, QObject* parent)
    : QObject(parent), m_core(core), m_ownBudget(budget == nullptr ? std::make_unique<OutputBudget>() : nullptr),
      m_budget(budget == nullptr ? m_ownBudget.get() : budget), m_readBudget(std::max<qint64>(readBudgetBytes, 1)),
      m_readBuffer(static_cast<std::size_t>(m_readBudget)),
      m_listener([this](int descriptor) { Adopt(descriptor, {}); },
                 [this](const QString& line) { m_core.Report(line); }, kAcceptPauseMs) {}

TcpServer::~TcpServer() {
    // The peers go before the batch they are marked in (children would outlive the members).
    qDeleteAll(findChildren<SocketPeer*>(Qt::FindDirectChildrenOnly));
}

bool TcpServer::Listen(const QHostAddress& address, quint16 port, QString* error) {
    return m_listener.Listen(address, port, error);
}

void TcpServer::Adopt(int descriptor, const QByteArray& alreadyRead, Arrival arrival) {
    // Owned by this server through the parent.
    new SocketPeer(m_core, *this, descriptor, m_readBuffer, alreadyRead, std::move(arrival));
}

void TcpServer::ShedOverBudget() {
    if (m_shedding) {
        return; // a hang-up below may send to others
    }
    m_shedding = true;
    std::vector<SocketPeer*> peers = m_peers;
    std::sort(peers.begin(), peers.end(),
              [](const SocketPeer* a, const SocketPeer* b) { return a->Waiting() > b->Waiting(); });
    for (SocketPeer* peer : peers) {
        // The peers are sorted largest first, so one with nothing waiting means the rest have
        // nothing either. The budget may be shared with other servers, so it can still be over
        // when the loop ends.
        if (!m_budget->Over() || peer->Waiting() == 0) {
            break;
        }
        m_core.Report(QStringLiteral("%1 bytes wait for the connections in all, over the budget of %2; "
                                     "hanging up on one with %3")
                          .arg(m_budget->Total())
                          .arg(m_budget->Limit())
                          .arg(peer->Waiting()));
        peer->Shed();
    }
    m_shedding = false;
}

} // namespace tavlero::server
