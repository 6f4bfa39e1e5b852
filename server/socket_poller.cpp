#include "server/socket_poller.h"

#include <array>
#include <cerrno>
#include <sys/epoll.h>
#include <unistd.h>

namespace tavlero::server {

namespace {

// The most sockets served in one turn; the rest stay ready and are served in the next.
constexpr int kEventsPerTurn = 512;

std::uint32_t EventsOf(bool wantRead, bool wantWrite) {
    return (wantRead ? EPOLLIN : 0u) | (wantWrite ? EPOLLOUT : 0u);
}

} // namespace

SocketPoller::SocketPoller(QObject* parent) : QObject(parent), m_epoll(::epoll_create1(EPOLL_CLOEXEC)) {
    if (m_epoll < 0) {
        return;
    }
    m_notifier = std::make_unique<QSocketNotifier>(m_epoll, QSocketNotifier::Read);
    connect(m_notifier.get(), &QSocketNotifier::activated, this, [this] { Dispatch(); });
}

SocketPoller::~SocketPoller() {
    m_notifier.reset();
    if (m_epoll >= 0) {
        ::close(m_epoll);
    }
}

bool SocketPoller::Watch(int descriptor, PolledSocket& socket, bool wantRead, bool wantWrite) {
    if (m_epoll < 0) {
        return false;
    }
    epoll_event event{};
    event.events = EventsOf(wantRead, wantWrite);
    event.data.ptr = &socket;
    return ::epoll_ctl(m_epoll, EPOLL_CTL_ADD, descriptor, &event) == 0;
}

void SocketPoller::Change(int descriptor, PolledSocket& socket, bool wantRead, bool wantWrite) {
    epoll_event event{};
    event.events = EventsOf(wantRead, wantWrite);
    event.data.ptr = &socket;
    ::epoll_ctl(m_epoll, EPOLL_CTL_MOD, descriptor, &event);
}

void SocketPoller::Unwatch(int descriptor) {
    ::epoll_ctl(m_epoll, EPOLL_CTL_DEL, descriptor, nullptr);
}

void SocketPoller::Dispatch() {
    std::array<epoll_event, kEventsPerTurn> events;
    int n = ::epoll_wait(m_epoll, events.data(), kEventsPerTurn, 0);
    while (n < 0 && errno == EINTR) {
        n = ::epoll_wait(m_epoll, events.data(), kEventsPerTurn, 0);
    }
    // A socket that ends in this pass is unwatched but stays alive until the loop's next turn (its
    // end is posted), so a later event of the same pass still reaches a living object, which ignores it.
    for (int i = 0; i < n; ++i) {
        auto* socket = static_cast<PolledSocket*>(events[static_cast<std::size_t>(i)].data.ptr);
        const std::uint32_t ready = events[static_cast<std::size_t>(i)].events;
        if ((ready & (EPOLLIN | EPOLLHUP | EPOLLERR)) != 0) {
            socket->OnReadable();
        }
        if ((ready & (EPOLLOUT | EPOLLHUP | EPOLLERR)) != 0) {
            socket->OnWritable();
        }
    }
}

} // namespace tavlero::server
