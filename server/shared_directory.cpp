/*
 * Counts the open connections in all and per address, and remembers for each user the connection
 * he is logged in on. Admit and Leave go in pairs with the same address, and Claim hands back the
 * session it displaces. One mutex guards all of it.
 */
#include "server/shared_directory.h"

namespace tavlero::server {

namespace {

QString Key(const QHostAddress& address) {
    bool ok = false;
    const quint32 v4 = address.toIPv4Address(&ok); // a mapped IPv4 address counts as that address
    return ok ? QHostAddress(v4).toString() : address.toString();
}

} // namespace

// Both caps are checked before either count rises, so a refusal leaves nothing to undo.
std::optional<QString> SharedDirectory::Admit(const QHostAddress& address) {
    const std::lock_guard lock(m_mutex);
    if (m_open >= m_maxConnections) {
        return QStringLiteral("%1 connections are open").arg(m_open);
    }
    if (Counted(address)) {
        std::size_t& fromThere = m_perAddress[Key(address)];
        if (fromThere >= m_maxPerAddress) {
            return QStringLiteral("%1 connections from that address are open").arg(fromThere);
        }
        ++fromThere;
    }
    ++m_open;
    return std::nullopt;
}

void SharedDirectory::Leave(const QHostAddress& address) {
    const std::lock_guard lock(m_mutex);
    if (m_open > 0) {
        --m_open;
    }
    if (Counted(address)) {
        const auto it = m_perAddress.find(Key(address));
        // Erased at zero, so an address with nothing open takes no room.
        if (it != m_perAddress.end() && --it->second == 0) {
            m_perAddress.erase(it);
        }
    }
}

std::optional<SharedDirectory::Session> SharedDirectory::Claim(std::uint32_t userId, Session session) {
    const std::lock_guard lock(m_mutex);
    auto [it, fresh] = m_sessions.try_emplace(userId, session);
    if (fresh) {
        return std::nullopt;
    }
    Session before = std::move(it->second);
    it->second = std::move(session);
    return before;
}

void SharedDirectory::Release(std::uint32_t userId, const ServerCore* core, std::uint64_t connection) {
    const std::lock_guard lock(m_mutex);
    const auto it = m_sessions.find(userId);
    // After a newer Claim the entry names another connection, and the late Release of the older
    // one leaves it alone.
    if (it != m_sessions.end() && it->second.core == core && it->second.connection == connection) {
        m_sessions.erase(it);
    }
}

} // namespace tavlero::server
