#pragma once
// The few bytes a client exchanges with a proxy before the tunnel to the game server is open. Pure byte
// logic: the socket control writes what Start() and Feed() hand back and feeds what the proxy answers.
//
//   kind 1  SOCKS4 CONNECT (the target must be an IPv4 address; the control resolves names first)
//   kind 2  SOCKS5, no authentication
//   kind 3  SOCKS5 with user name and password (RFC 1929)
//   kind 4  HTTP CONNECT, with Basic authorisation when a password is given
//
// The password is only ever written into the request bytes; nothing here keeps it in a message or a
// failure text.

#include <QString>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace tavlero {

enum class ProxyKind : std::int16_t { kSocks4 = 1, kSocks5 = 2, kSocks5Login = 3, kHttpConnect = 4 };

// A kind number as the table passes it; anything outside 1..4 is not a proxy kind.
bool IsProxyKind(std::int16_t kind);

struct ProxyRequest {
    ProxyKind kind = ProxyKind::kSocks5;
    QString targetHost; // name or address literal of the game server
    std::uint16_t targetPort = 0;
    std::uint32_t targetIpv4 = 0; // SOCKS4 only: the resolved target, host order
    QString user;
    QString password;
};

class ProxyHandshake {
public:
    enum class Status { kNeedMore, kDone, kFailed };

    explicit ProxyHandshake(ProxyRequest request);

    // The first bytes to send; empty (and Failed) when the request cannot be expressed, for example a
    // name longer than SOCKS5 allows or a host with characters an HTTP request line cannot carry.
    std::vector<std::uint8_t> Start();
    // The proxy's bytes as they arrive. Bytes to send in answer are appended to `reply`. After kDone
    // the bytes that followed the proxy's answer (already the server's) are in Leftover().
    Status Feed(std::span<const std::uint8_t> bytes, std::vector<std::uint8_t>& reply);

    Status status() const { return m_status; }
    // Why the handshake failed, in words for a log; never holds the user name or password.
    const char* FailureReason() const { return m_failure; }
    std::vector<std::uint8_t> TakeLeftover() { return std::move(m_leftover); }

    // An HTTP proxy's answer header is read up to this size; a longer one is refused.
    static constexpr std::size_t kMaxHttpAnswer = 8192;

private:
    enum class Step { kIdle, kSocks4Reply, kSocks5Method, kSocks5Login, kSocks5Reply, kHttpAnswer, kOver };

    Status Fail(const char* why);
    Status Done(std::size_t used);
    // The target fits a SOCKS5 CONNECT: an address literal, or a name of 1 to 255 bytes.
    bool Socks5CanName() const;
    std::vector<std::uint8_t> Socks5Connect() const;
    bool HandleSocks5Method(std::vector<std::uint8_t>& reply);

    ProxyRequest m_request;
    Step m_step = Step::kIdle;
    Status m_status = Status::kNeedMore;
    const char* m_failure = "";
    std::vector<std::uint8_t> m_in; // the proxy's answer so far
    std::vector<std::uint8_t> m_leftover;
};

} // namespace tavlero
