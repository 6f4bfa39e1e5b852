#pragma once
// A crowd of logins beside the honest tables: connections kept in flight from many loopback addresses,
// each sending one login (every other one of a user the database does not know, the rest of known
// users watching tables of their own) and hung up on as soon as the server answered it.

#include "protocol/protocol_settings.h"

#include <QObject>
#include <QTcpSocket>
#include <cstdint>
#include <memory>
#include <vector>

namespace tavlero::bench {

class LoginFlooder : public QObject {
public:
    // Known users are firstKnown .. firstKnown + knownCount - 1.
    void Start(quint16 port, int inFlight, std::uint32_t firstKnown, std::uint32_t knownCount);
    void Stop();
    std::uint64_t answered = 0; // logins the server answered (a handshake, a refusal or a hang-up)

private:
    void Launch(std::size_t slot);

    quint16 m_port = 0;
    std::uint32_t m_firstKnown = 0;
    std::uint32_t m_knownCount = 1;
    std::uint64_t m_launched = 0;
    std::vector<std::unique_ptr<QTcpSocket>> m_slots;
};

} // namespace tavlero::bench
