#pragma once
// The server core's view of one client's byte stream: what it writes and how it hangs up. The TCP
// listener gives each socket one; tests and the fuzz target give their own.

#include <cstdint>
#include <span>

namespace tavlero::server {

class PeerLink {
public:
    PeerLink() = default;
    PeerLink(const PeerLink&) = delete;
    PeerLink& operator=(const PeerLink&) = delete;
    virtual ~PeerLink() = default;

    virtual void Send(std::span<const std::uint8_t> bytes) = 0;
    // flush: write what is queued first (a refusal the client should read); otherwise drop it (a peer
    // that broke the protocol or went silent).
    virtual void Close(bool flush) = 0;
    // Bytes sent earlier still wait for the peer to read them: what can wait (relayed chat) is better
    // left out than piled up.
    virtual bool Backlogged() const { return false; }
};

} // namespace tavlero::server
