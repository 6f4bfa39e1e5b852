#pragma once
// How fast new connections may come from one address: a bucket of tokens per address that fills at a
// steady rate up to a burst, one token taken by each connection (and so by each login, one to a
// connection). Loopback is not limited, as it is not capped: the machine's own clients are trusted.

#include <QHostAddress>
#include <QString>
#include <cstdint>
#include <map>

namespace tavlero::server {

class AddressRate {
public:
    AddressRate(double perSecond, double burst) : m_perSecond(perSecond), m_burst(burst) {}

    // Takes a token for a new connection from `address` at `nowMs`; false when it has none left.
    bool Take(const QHostAddress& address, std::int64_t nowMs);
    // Forgets the addresses whose buckets are full again.
    void Prune(std::int64_t nowMs);

private:
    struct Bucket {
        double tokens = 0;
        std::int64_t atMs = 0;
    };
    double Fill(Bucket& bucket, std::int64_t nowMs) const;

    double m_perSecond;
    double m_burst;
    std::map<QString, Bucket> m_buckets;
};

} // namespace tavlero::server
