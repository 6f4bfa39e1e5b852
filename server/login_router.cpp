/*
 * Holds each new connection until its first message shows which table it asks for, then passes the
 * descriptor on with the bytes read so far. Accepted applies the limits and fills m_waiting,
 * Readable collects and parses, and Forward hands over at once or queues in m_ready for Drain when
 * m_handOvers has no token. A connection leaves m_waiting through HandNow, which gives up the
 * descriptor, or through Drop, which closes it; the destructor closes the rest. An address
 * admitted to m_directory is given back with Leave unless its connection was handed over.
 */
#include "server/login_router.h"

#include "protocol/connection_records.h"
#include "protocol/message_assembly.h"
#include "protocol/message_types.h"
#include "server/shared_directory.h"

#include <QHostAddress>
#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace tavlero::server {

namespace {

// A login is a few dozen bytes; more than this without one is left to a server to refuse.
constexpr qsizetype kMaxLoginBytes = 4096;
constexpr int kAcceptPauseMs = 1000;

QHostAddress AddressOf(int descriptor, quint16* port) {
    sockaddr_storage storage{};
    socklen_t length = sizeof storage;
    *port = 0;
    if (::getpeername(descriptor, reinterpret_cast<sockaddr*>(&storage), &length) != 0) {
        return {};
    }
    *port = storage.ss_family == AF_INET6 ? ntohs(reinterpret_cast<const sockaddr_in6*>(&storage)->sin6_port)
                                          : ntohs(reinterpret_cast<const sockaddr_in*>(&storage)->sin_port);
    return QHostAddress(reinterpret_cast<const sockaddr*>(&storage));
}

// Asks the kernel for the address, so it must run before the descriptor is closed, as the callers
// that log a refusal or a drop do.
QString PeerOf(int descriptor) {
    quint16 port = 0;
    const QHostAddress address = AddressOf(descriptor, &port);
    if (address.isNull()) {
        return QStringLiteral("an unknown peer");
    }
    return address.protocol() == QAbstractSocket::IPv6Protocol
               ? QStringLiteral("[%1]:%2").arg(address.toString()).arg(port)
               : QStringLiteral("%1:%2").arg(address.toString()).arg(port);
}

} // namespace

// The hand-over rate and burst grow with the number of threads; zero or fewer count as one, so
// that the bucket can still fill.
LoginRouter::LoginRouter(const ProtocolSettings& settings, std::int64_t loginDeadlineMs,
                         SharedDirectory& directory, int threads, FindUser findUser, HandOver handOver,
                         Report report, QObject* parent)
    : QObject(parent), m_settings(settings), m_loginDeadlineMs(loginDeadlineMs), m_directory(directory),
      m_handOvers(kHandOversPerThreadPerSecond * std::max(threads, 1), kHandOverBurst * std::max(threads, 1)),
      m_findUser(std::move(findUser)),
      m_handOver(std::move(handOver)), m_report(std::move(report)),
      m_listener([this](int descriptor) { Accepted(descriptor); }, m_report, kAcceptPauseMs) {
    m_elapsed.start();
    m_drain.setInterval(10);
    connect(&m_drain, &QTimer::timeout, this, [this] { Drain(); });
    connect(&m_sweep, &QTimer::timeout, this, [this] { Sweep(); });
    m_sweep.start(1000);
}

LoginRouter::~LoginRouter() {
    for (auto& [descriptor, waiting] : m_waiting) {
        waiting->notifier.reset();
        m_directory.Leave(waiting->address);
        ::close(descriptor);
    }
}

void LoginRouter::Accepted(int descriptor) {
    quint16 port = 0;
    const QHostAddress address = AddressOf(descriptor, &port);
    const std::int64_t now = m_elapsed.elapsed();
    // Counted from here on, as one more connection from its address, whatever it sends.
    std::optional<QString> refusal;
    // The rate is tested first, so a connection it refuses has not been admitted and needs no
    // Leave.
    if (!m_rate.Take(address, now)) {
        refusal = QStringLiteral("more than %1 new connections a second from that address").arg(kNewPerSecond);
    } else {
        refusal = m_directory.Admit(address);
    }
    if (refusal) {
        m_report(QStringLiteral("connection from %1 refused: %2").arg(PeerOf(descriptor), *refusal));
        ::close(descriptor);
        return;
    }
    auto waiting = std::make_unique<Waiting>(Waiting{nullptr, FrameReader(m_settings), {}, now, address, -1, std::nullopt});
    waiting->notifier = std::make_unique<QSocketNotifier>(descriptor, QSocketNotifier::Read);
    // The handler captures the descriptor, not the Waiting, and Readable looks it up again,
    // ignoring one that is gone.
    connect(waiting->notifier.get(), &QSocketNotifier::activated, this,
            [this, descriptor] { Readable(descriptor); });
    m_waiting.emplace(descriptor, std::move(waiting));
    Readable(descriptor); // a client that sent at once
}

void LoginRouter::Readable(int descriptor) {
    const auto it = m_waiting.find(descriptor);
    if (it == m_waiting.end()) {
        return;
    }
    Waiting& waiting = *it->second;
    char buffer[kMaxLoginBytes];
    // Room stays above zero, because at 4096 bytes Forward removes the notifier. A read with no
    // room would return 0 and pass for a hang-up. With 4000 bytes held, at most 96 are read.
    const qsizetype room = kMaxLoginBytes - waiting.bytes.size();
    const ssize_t got = ::read(descriptor, buffer, static_cast<std::size_t>(room));
    if (got == 0) {
        Drop(descriptor, QStringLiteral("the peer hung up before its login"));
        return;
    }
    if (got < 0) {
        if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
            Drop(descriptor, QStringLiteral("the line failed before its login"));
        }
        return;
    }
    // The raw bytes are kept beside the reader's own state because the receiver gets them from the
    // start, login included.
    waiting.bytes.append(buffer, got);
    const auto messages = waiting.reader.Feed(
        std::span(reinterpret_cast<const std::uint8_t*>(buffer), static_cast<std::size_t>(got)));
    if (!messages.empty()) {
        std::int16_t table = -1;
        std::optional<UserRecord> user;
        // The first message alone decides. Anything but a login that decodes goes on with table -1
        // and no user.
        if (messages.front() && messages.front()->header.type == MSG_LOGIN) {
            if (const auto login = LoginRecord::Decode(messages.front()->payload)) {
                table = login->deskno;
                if (m_findUser) {
                    user = m_findUser(login->userId);
                    if (!user) {
                        // This call erases the entry, so the reference to it must not be used
                        // afterwards.
                        RefuseUnknown(descriptor, login->userId);
                        return;
                    }
                }
            }
        }
        Forward(descriptor, table, std::move(user));
    } else if (waiting.bytes.size() >= kMaxLoginBytes) {
        Forward(descriptor, -1);
    }
}

// Sends the refusal before Drop closes the descriptor. MSG_NOSIGNAL makes a peer that has gone an
// error return, where a SIGPIPE could end the process.
void LoginRouter::RefuseUnknown(int descriptor, std::uint32_t userId) {
    ConnectResult result;
    result.result = 0;
    result.userId = userId;
    const auto message = AssembleServerMessage(MSG_CONNECT_RESULT, result.Encode(), m_sequence++, m_settings);
    if (message) {
        // A few bytes into an empty socket: the kernel takes them, or the client does not hear why.
        [[maybe_unused]] const ssize_t sent = ::send(descriptor, message->data(), message->size(), MSG_NOSIGNAL);
    }
    Drop(descriptor, QStringLiteral("login of user %1 refused: unknown user").arg(userId));
}

void LoginRouter::Forward(int descriptor, std::int16_t table, std::optional<UserRecord> user) {
    const auto it = m_waiting.find(descriptor);
    if (it == m_waiting.end()) {
        return;
    }
    it->second->notifier.reset(); // nothing more is read here
    it->second->table = table;
    it->second->user = std::move(user);
    // The queue is tested first: a newcomer must not overtake those waiting, and no token is spent
    // on one that has to queue.
    if (m_ready.empty() && m_handOvers.Take(m_elapsed.elapsed())) {
        HandNow(descriptor);
        return;
    }
    m_ready.push_back(descriptor);
    if (!m_drain.isActive()) {
        m_drain.start();
    }
}

void LoginRouter::HandNow(int descriptor) {
    const auto it = m_waiting.find(descriptor);
    if (it == m_waiting.end()) {
        return;
    }
    // Moved out and erased before the callback, so the router no longer closes the descriptor at
    // the deadline or in its destructor. The address stays counted, as the connection lives on.
    Waiting waiting = std::move(*it->second);
    m_waiting.erase(it);
    m_handOver(waiting.table, descriptor, waiting.address, waiting.bytes, std::move(waiting.user));
}

void LoginRouter::Drain() {
    const std::int64_t now = m_elapsed.elapsed();
    while (!m_ready.empty()) {
        if (!m_waiting.contains(m_ready.front())) {
            m_ready.pop_front(); // dropped at its deadline meanwhile
            continue;
        }
        if (!m_handOvers.Take(now)) {
            // The timer keeps running, so the rest are tried again on a later tick, when time has
            // brought more tokens.
            return;
        }
        const int descriptor = m_ready.front();
        m_ready.pop_front();
        HandNow(descriptor);
    }
    m_drain.stop();
}

void LoginRouter::Drop(int descriptor, const QString& why) {
    const auto it = m_waiting.find(descriptor);
    if (it == m_waiting.end()) {
        return;
    }
    it->second->notifier.reset();
    m_directory.Leave(it->second->address);
    m_waiting.erase(it);
    m_report(QStringLiteral("connection from %1 closed: %2").arg(PeerOf(descriptor), why));
    ::close(descriptor);
}

void LoginRouter::Sweep() {
    const std::int64_t now = m_elapsed.elapsed();
    std::vector<int> late;
    for (const auto& [descriptor, waiting] : m_waiting) {
        // Connections queued in m_ready are judged too, as they stay in m_waiting until handed
        // over. The sweep runs once a second, so one can outlast its deadline by about that long.
        if (now - waiting->acceptedMs >= m_loginDeadlineMs) {
            late.push_back(descriptor);
        }
    }
    // Drop erases from m_waiting, which would invalidate the iterator of the loop above if it were
    // called there.
    for (int descriptor : late) {
        Drop(descriptor, QStringLiteral("no login within %1 s").arg(m_loginDeadlineMs / 1000));
    }
    // Without this the rate would keep a bucket for each address that ever connected.
    m_rate.Prune(now);
}

} // namespace tavlero::server
