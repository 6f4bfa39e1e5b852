#pragma once
// What the servers of one process share when its tables are spread over several threads: the caps on
// connections (in all and per address), and who is logged in where, so that a user's newer login wins
// whichever thread holds the older one. Every call may come from any thread.

#include <QHostAddress>
#include <QString>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>

namespace tavlero::server {

class ServerCore;

class SharedDirectory {
public:
    // Runs a call on the thread of one server.
    using Post = std::function<void(std::function<void()>)>;
    struct Session {
        ServerCore* core = nullptr;
        std::uint64_t connection = 0;
        Post post;
    };

    SharedDirectory(std::size_t maxConnections, std::size_t maxPerAddress)
        : m_maxConnections(maxConnections), m_maxPerAddress(maxPerAddress) {}

    // A connection from `address` may open; otherwise why not. Each admitted one is let go with Leave.
    std::optional<QString> Admit(const QHostAddress& address);
    void Leave(const QHostAddress& address);

    // The user is logged in on this connection now; the session he had before, if any.
    std::optional<Session> Claim(std::uint32_t userId, Session session);
    // The connection is gone; the user stays claimed only by a newer one.
    void Release(std::uint32_t userId, const ServerCore* core, std::uint64_t connection);

private:
    static bool Counted(const QHostAddress& address) { return !address.isNull() && !address.isLoopback(); }

    std::mutex m_mutex;
    std::size_t m_maxConnections;
    std::size_t m_maxPerAddress;
    std::size_t m_open = 0;
    std::map<QString, std::size_t> m_perAddress;
    std::map<std::uint32_t, Session> m_sessions;
};

} // namespace tavlero::server
