#pragma once
// The clients' sockets of one thread, watched through one epoll set. The event loop watches the set's
// own descriptor only, so a turn costs what its ready sockets cost, not a scan of every connection.

#include <QObject>
#include <QSocketNotifier>
#include <cstdint>
#include <memory>

namespace tavlero::server {

// What is told when its socket is ready (level-triggered: what it leaves unread or unwritten makes it
// ready again in a later turn).
class PolledSocket {
public:
    virtual void OnReadable() = 0;
    virtual void OnWritable() = 0;

protected:
    ~PolledSocket() = default;
};

class SocketPoller final : public QObject {
public:
    explicit SocketPoller(QObject* parent = nullptr);
    ~SocketPoller() override;

    // False when the set could not be made (the sockets then cannot be watched).
    bool Valid() const { return m_epoll >= 0; }
    // Watches `descriptor` for reading, and for writing while `wantWrite`. False when the kernel refused.
    bool Watch(int descriptor, PolledSocket& socket, bool wantRead, bool wantWrite);
    // Changes what is watched for.
    void Change(int descriptor, PolledSocket& socket, bool wantRead, bool wantWrite);
    // Stops watching before the descriptor is closed.
    void Unwatch(int descriptor);

private:
    void Dispatch();

    int m_epoll = -1;
    std::unique_ptr<QSocketNotifier> m_notifier;
};

} // namespace tavlero::server
