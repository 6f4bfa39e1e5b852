#pragma once
// How fast things may come: a bucket of tokens that fills at a steady rate up to a burst, one token
// taken by each thing. One bucket per address for new connections (and so for logins, one to a
// connection), where loopback is not limited, as it is not capped: the machine's own clients are
// trusted; one bucket for the logins the front hands to the tables' threads.

#include <QHostAddress>
#include <QString>
#include <cstdint>
#include <map>

namespace tavlero::server {

class TokenBucket {
public:
    TokenBucket(double perSecond, double burst, std::int64_t nowMs = 0)
        : m_perSecond(perSecond), m_burst(burst), m_tokens(burst), m_atMs(nowMs) {}

    // Takes a token at `nowMs`; false when none is left.
    bool Take(std::int64_t nowMs);
    // Full again at `nowMs`: nothing was taken for a while.
    bool Full(std::int64_t nowMs);

private:
    void Fill(std::int64_t nowMs);

    double m_perSecond;
    double m_burst;
    double m_tokens;
    std::int64_t m_atMs;
};

class AddressRate {
public:
    AddressRate(double perSecond, double burst) : m_perSecond(perSecond), m_burst(burst) {}

    // Takes a token for a new connection from `address` at `nowMs`; false when it has none left.
    bool Take(const QHostAddress& address, std::int64_t nowMs);
    // Forgets the addresses whose buckets are full again.
    void Prune(std::int64_t nowMs);

private:
    double m_perSecond;
    double m_burst;
    std::map<QString, TokenBucket> m_buckets;
};

} // namespace tavlero::server
