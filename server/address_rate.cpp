/*
 * Refills token buckets on demand, without a timer: Take and Full first run Fill, which credits
 * the time since the last call and caps the tokens at the burst. AddressRate adds a full bucket
 * for a new address, and Prune keeps the map small.
 */
#include "server/address_rate.h"

#include <algorithm>
#include <iterator>

namespace tavlero::server {

void TokenBucket::Fill(std::int64_t nowMs) {
    // A time earlier than the last one credits nothing, and m_atMs does not go back, so no span is
    // credited twice.
    const double elapsed = static_cast<double>(std::max<std::int64_t>(nowMs - m_atMs, 0)) / 1000.0;
    m_tokens = std::min(m_burst, m_tokens + elapsed * m_perSecond);
    m_atMs = std::max(nowMs, m_atMs);
}

bool TokenBucket::Take(std::int64_t nowMs) {
    Fill(nowMs);
    if (m_tokens < 1.0) {
        return false;
    }
    m_tokens -= 1.0;
    return true;
}

bool TokenBucket::Full(std::int64_t nowMs) {
    Fill(nowMs);
    return m_tokens >= m_burst;
}

bool AddressRate::Take(const QHostAddress& address, std::int64_t nowMs) {
    if (address.isNull() || address.isLoopback()) {
        return true;
    }
    bool ok = false;
    const quint32 v4 = address.toIPv4Address(&ok); // a mapped IPv4 address is that address
    const QString key = ok ? QHostAddress(v4).toString() : address.toString();
    return m_buckets.try_emplace(key, m_perSecond, m_burst, nowMs).first->second.Take(nowMs);
}

void AddressRate::Prune(std::int64_t nowMs) {
    for (auto it = m_buckets.begin(); it != m_buckets.end();) {
        // A full bucket answers as a newly made one would, so erasing it changes no result.
        it = it->second.Full(nowMs) ? m_buckets.erase(it) : std::next(it);
    }
}

} // namespace tavlero::server
