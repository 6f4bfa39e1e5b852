#include "server/address_rate.h"

#include <algorithm>
#include <iterator>

namespace tavlero::server {

double AddressRate::Fill(Bucket& bucket, std::int64_t nowMs) const {
    const double elapsed = static_cast<double>(std::max<std::int64_t>(nowMs - bucket.atMs, 0)) / 1000.0;
    bucket.tokens = std::min(m_burst, bucket.tokens + elapsed * m_perSecond);
    bucket.atMs = nowMs;
    return bucket.tokens;
}

bool AddressRate::Take(const QHostAddress& address, std::int64_t nowMs) {
    if (address.isNull() || address.isLoopback()) {
        return true;
    }
    bool ok = false;
    const quint32 v4 = address.toIPv4Address(&ok); // a mapped IPv4 address is that address
    const QString key = ok ? QHostAddress(v4).toString() : address.toString();
    const auto it = m_buckets.try_emplace(key, Bucket{m_burst, nowMs}).first;
    if (Fill(it->second, nowMs) < 1.0) {
        return false;
    }
    it->second.tokens -= 1.0;
    return true;
}

void AddressRate::Prune(std::int64_t nowMs) {
    for (auto it = m_buckets.begin(); it != m_buckets.end();) {
        it = Fill(it->second, nowMs) >= m_burst ? m_buckets.erase(it) : std::next(it);
    }
}

} // namespace tavlero::server
