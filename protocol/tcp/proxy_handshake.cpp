/*
 * Leads a connection through a SOCKS4, SOCKS5 or HTTP CONNECT proxy as a state machine over bytes;
 * sending and receiving are left to the caller. Start gives the first request and sets the step
 * whose answer is awaited. Feed collects what arrives, advances as far as the buffered bytes allow
 * and appends what must be sent next to `reply`. Done and Fail both end in kOver; bytes behind the
 * proxy's final answer belong to the tunnelled connection and are kept in m_leftover.
 */
#include "protocol/tcp/proxy_handshake.h"

#include <array>

#include <QByteArray>
#include <QHostAddress>
#include <algorithm>
#include <cstring>

namespace tavlero {

namespace {

constexpr std::uint8_t kSocks4Version = 4;
constexpr std::uint8_t kSocks5Version = 5;
constexpr std::uint8_t kSocksConnect = 1;
constexpr std::uint8_t kSocks4Granted = 90;
constexpr std::uint8_t kMethodNone = 0x00;
constexpr std::uint8_t kMethodLogin = 0x02;
constexpr std::uint8_t kNoAcceptableMethod = 0xFF;
constexpr std::uint8_t kLoginVersion = 1;
constexpr std::uint8_t kAddressIpv4 = 1;
constexpr std::uint8_t kAddressName = 3;
constexpr std::uint8_t kAddressIpv6 = 4;

// High byte first, as SOCKS expects: port 443 (0x01BB) becomes 0x01, 0xBB.
void PutPort(std::vector<std::uint8_t>& out, std::uint16_t port) {
    out.push_back(static_cast<std::uint8_t>(port >> 8));
    out.push_back(static_cast<std::uint8_t>(port & 0xFF));
}

void PutBytes(std::vector<std::uint8_t>& out, const QByteArray& bytes) {
    out.insert(out.end(), bytes.begin(), bytes.end());
}

// A host as it may stand in an HTTP request line: printable ASCII without spaces, so nothing the lobby
// hands us can end the line early or add a header of its own.
bool IsSafeHttpHost(const QByteArray& host) {
    // The empty check is needed because all_of is true for an empty range. Names with non-ASCII
    // letters fail too, since their UTF-8 bytes lie above 0x7F.
    return !host.isEmpty() && std::all_of(host.begin(), host.end(), [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return u > 0x20 && u < 0x7F && c != '/' && c != '@';
    });
}

} // namespace

// The range matches the kinds ChooseProxyCall can return.
bool IsProxyKind(std::int16_t kind) {
    return kind >= 1 && kind <= 4;
}

ProxyHandshake::ProxyHandshake(ProxyRequest request) : m_request(std::move(request)) {}

// Ends the handshake for good: with the step at kOver, later calls to Feed return kFailed and drop
// their bytes.
ProxyHandshake::Status ProxyHandshake::Fail(const char* why) {
    m_status = Status::kFailed;
    m_failure = why;
    m_step = Step::kOver;
    m_in.clear();
    return m_status;
}

// `used` is the length of the proxy's final answer within m_in. If 12 bytes arrived and a SOCKS4
// answer takes 8, the last 4 are already the server's and are saved before the buffer is cleared.
ProxyHandshake::Status ProxyHandshake::Done(std::size_t used) {
    m_leftover.assign(m_in.begin() + static_cast<std::ptrdiff_t>(used), m_in.end());
    m_in.clear();
    m_status = Status::kDone;
    m_step = Step::kOver;
    return m_status;
}

std::vector<std::uint8_t> ProxyHandshake::Start() {
    std::vector<std::uint8_t> out;
    // A second call gives no bytes and leaves a running handshake undisturbed.
    if (m_step != Step::kIdle) {
        return out;
    }
    switch (m_request.kind) {
    case ProxyKind::kSocks4: {
        // The request has a fixed size: version, command, port, IPv4 address, an empty user id.
        const std::uint16_t port = m_request.targetPort;
        const std::uint32_t ip = m_request.targetIpv4;
        // SOCKS4 has room for an IPv4 address alone, so this branch uses targetIpv4 and not the
        // host text. Port and address go high byte first, and the closing 0 ends the empty user
        // id.
        const std::array<std::uint8_t, 9> request = {
            kSocks4Version,
            kSocksConnect,
            static_cast<std::uint8_t>(port >> 8),
            static_cast<std::uint8_t>(port & 0xFF),
            static_cast<std::uint8_t>(ip >> 24),
            static_cast<std::uint8_t>(ip >> 16),
            static_cast<std::uint8_t>(ip >> 8),
            static_cast<std::uint8_t>(ip),
            0,
        };
        out.assign(request.begin(), request.end());
        m_step = Step::kSocks4Reply;
        break;
    }
    case ProxyKind::kSocks5:
        // Checked before anything is sent, because Socks5Connect runs later and has no way to
        // report a name that does not fit.
        if (!Socks5CanName()) {
            Fail("the server name cannot be written into a SOCKS5 request");
            return {};
        }
        // The greeting is the version, the number of methods offered and the method itself.
        out = {kSocks5Version, 1, kMethodNone};
        m_step = Step::kSocks5Method;
        break;
    case ProxyKind::kSocks5Login: {
        if (!Socks5CanName()) {
            Fail("the server name cannot be written into a SOCKS5 request");
            return {};
        }
        const QByteArray user = m_request.user.toUtf8();
        const QByteArray password = m_request.password.toUtf8();
        // The limits count UTF-8 bytes, not characters, as each length travels in one byte: 200
        // characters of two bytes each make 400 and are refused.
        if (user.isEmpty() || user.size() > 255 || password.isEmpty() || password.size() > 255) {
            Fail("the SOCKS5 login needs a user name and a password of 1 to 255 bytes");
            return {};
        }
        // Login is the one method offered, so a proxy that wants no login is refused later instead
        // of being used without one.
        out = {kSocks5Version, 1, kMethodLogin};
        m_step = Step::kSocks5Method;
        break;
    }
    case ProxyKind::kHttpConnect: {
        const QByteArray host = m_request.targetHost.toUtf8();
        if (!IsSafeHttpHost(host)) {
            Fail("the server address cannot be written into an HTTP request");
            return {};
        }
        const QHostAddress literal(m_request.targetHost);
        // An IPv6 literal needs brackets, or its own colons could not be told from the one before
        // the port.
        const QByteArray authority =
            (literal.protocol() == QAbstractSocket::IPv6Protocol ? "[" + host + "]" : host) + ":" +
            QByteArray::number(m_request.targetPort);
        QByteArray request = "CONNECT " + authority + " HTTP/1.1\r\nHost: " + authority + "\r\n";
        // The password decides: a user name without a password is not sent at all.
        if (!m_request.password.isEmpty()) {
            const QByteArray credentials = (m_request.user + ":" + m_request.password).toUtf8();
            request += "Proxy-Authorization: Basic " + credentials.toBase64() + "\r\n";
        }
        // The blank line ends the request head; without it the proxy would go on waiting for
        // headers.
        request += "\r\n";
        PutBytes(out, request);
        m_step = Step::kHttpAnswer;
        break;
    }
    default:
        Fail("unknown proxy kind");
        return {};
    }
    return out;
}

bool ProxyHandshake::Socks5CanName() const {
    // An address literal travels as its bytes; a name as one length byte and the name, so 1 to 255 bytes.
    const QHostAddress literal(m_request.targetHost);
    if (literal.protocol() == QAbstractSocket::IPv4Protocol ||
        literal.protocol() == QAbstractSocket::IPv6Protocol) {
        return true;
    }
    // Measured in UTF-8 because that is the form Socks5Connect writes.
    const qsizetype size = m_request.targetHost.toUtf8().size();
    return size >= 1 && size <= 255;
}

std::vector<std::uint8_t> ProxyHandshake::Socks5Connect() const {
    // Version, command and a reserved zero; the address type, the address and the port follow.
    std::vector<std::uint8_t> out{kSocks5Version, kSocksConnect, 0};
    const QHostAddress literal(m_request.targetHost);
    if (literal.protocol() == QAbstractSocket::IPv4Protocol) {
        out.push_back(kAddressIpv4);
        const std::uint32_t ip = literal.toIPv4Address();
        out.insert(out.end(), {static_cast<std::uint8_t>(ip >> 24), static_cast<std::uint8_t>(ip >> 16),
                               static_cast<std::uint8_t>(ip >> 8), static_cast<std::uint8_t>(ip)});
    } else if (literal.protocol() == QAbstractSocket::IPv6Protocol) {
        out.push_back(kAddressIpv6);
        const Q_IPV6ADDR ip = literal.toIPv6Address();
        out.insert(out.end(), ip.c, ip.c + 16);
    } else {
        const QByteArray name = m_request.targetHost.toUtf8();
        out.push_back(kAddressName);
        // The cast loses nothing, since Start has already refused names longer than 255 bytes.
        out.push_back(static_cast<std::uint8_t>(name.size()));
        PutBytes(out, name);
    }
    PutPort(out, m_request.targetPort);
    return out;
}

// Feed must have checked that two bytes are buffered and that the version is right. On success the
// next request is in `reply` and the step has moved on; false means the chosen method does not fit
// the configured kind.
bool ProxyHandshake::HandleSocks5Method(std::vector<std::uint8_t>& reply) {
    const std::uint8_t method = m_in[1];
    // The answer is removed so that the next step finds its own answer at index 0.
    m_in.erase(m_in.begin(), m_in.begin() + 2);
    if (method == kMethodNone && m_request.kind == ProxyKind::kSocks5) {
        const auto connect = Socks5Connect();
        reply.insert(reply.end(), connect.begin(), connect.end());
        m_step = Step::kSocks5Reply;
        return true;
    }
    if (method == kMethodLogin && m_request.kind == ProxyKind::kSocks5Login) {
        const QByteArray user = m_request.user.toUtf8();
        const QByteArray password = m_request.password.toUtf8();
        reply.push_back(kLoginVersion);
        // Start limited both lengths to 1 to 255, so each fits its single byte.
        reply.push_back(static_cast<std::uint8_t>(user.size()));
        PutBytes(reply, user);
        reply.push_back(static_cast<std::uint8_t>(password.size()));
        PutBytes(reply, password);
        m_step = Step::kSocks5Login;
        return true;
    }
    return false;
}

ProxyHandshake::Status ProxyHandshake::Feed(std::span<const std::uint8_t> bytes,
                                            std::vector<std::uint8_t>& reply) {
    // After success the bytes still count as tunnel data and are added to the leftover in order of
    // arrival.
    if (m_step == Step::kOver) {
        if (m_status == Status::kDone) {
            m_leftover.insert(m_leftover.end(), bytes.begin(), bytes.end());
        }
        return m_status;
    }
    if (m_step == Step::kIdle) {
        return Fail("the proxy spoke before it was asked");
    }
    // TCP may deliver an answer in pieces or several at once. An incomplete answer stays in m_in,
    // and its step looks at it again from the start on the next call.
    m_in.insert(m_in.end(), bytes.begin(), bytes.end());
    // A `break` in the switch leads back here, so an answer that is already buffered is handled in
    // the same call. When the buffer runs short, kNeedMore is returned, possibly with bytes in
    // `reply` that must go out before the proxy can answer.
    for (;;) {
        switch (m_step) {
        case Step::kSocks4Reply:
            if (m_in.size() < 8) {
                return Status::kNeedMore;
            }
            // A SOCKS4 answer starts with 0 by the protocol; the request's version number 4 is
            // accepted as well.
            if (m_in[0] != 0 && m_in[0] != kSocks4Version) {
                return Fail("the proxy does not answer as a SOCKS4 proxy");
            }
            if (m_in[1] != kSocks4Granted) {
                return Fail("the SOCKS4 proxy refused the connection");
            }
            // The answer is 8 bytes long; the port and address in its last six are not used.
            return Done(8);
        case Step::kSocks5Method:
            if (m_in.size() < 2) {
                return Status::kNeedMore;
            }
            if (m_in[0] != kSocks5Version) {
                return Fail("the proxy does not answer as a SOCKS5 proxy");
            }
            if (m_in[1] == kNoAcceptableMethod) {
                return Fail("the SOCKS5 proxy accepts none of the offered methods");
            }
            if (!HandleSocks5Method(reply)) {
                return Fail("the SOCKS5 proxy chose a method that was not offered");
            }
            break;
        case Step::kSocks5Login:
            if (m_in.size() < 2) {
                return Status::kNeedMore;
            }
            if (m_in[1] != 0) {
                return Fail("the SOCKS5 proxy refused the login");
            }
            // Removed before the connect request is queued, so that kSocks5Reply reads its version
            // at index 0.
            m_in.erase(m_in.begin(), m_in.begin() + 2);
            {
                const auto connect = Socks5Connect();
                reply.insert(reply.end(), connect.begin(), connect.end());
            }
            m_step = Step::kSocks5Reply;
            break;
        case Step::kSocks5Reply: {
            // Five bytes reach as far as m_in[4], which holds the length when the address is a
            // name. No valid answer is shorter, so waiting for them costs nothing.
            if (m_in.size() < 5) {
                return Status::kNeedMore;
            }
            if (m_in[0] != kSocks5Version) {
                return Fail("the proxy does not answer as a SOCKS5 proxy");
            }
            if (m_in[1] != 0) {
                return Fail("the SOCKS5 proxy refused the connection");
            }
            std::size_t addressSize = 0;
            switch (m_in[3]) {
            case kAddressIpv4:
                addressSize = 4;
                break;
            case kAddressIpv6:
                addressSize = 16;
                break;
            case kAddressName:
                // The length byte itself is counted: a name of 11 bytes takes 12.
                addressSize = 1 + static_cast<std::size_t>(m_in[4]);
                break;
            default:
                return Fail("the SOCKS5 proxy answered with an unknown address type");
            }
            // Four leading bytes, the address and a two-byte port: 10 for IPv4, 22 for IPv6, 18
            // for a name of 11 bytes. The whole answer must be consumed, or its tail would be
            // passed on as server data.
            const std::size_t total = 4 + addressSize + 2;
            if (m_in.size() < total) {
                return Status::kNeedMore;
            }
            return Done(total);
        }
        case Step::kHttpAnswer: {
            static constexpr char kEnd[] = "\r\n\r\n";
            // The search covers the whole buffer each time, because the end mark may be split
            // between two calls.
            const auto end = std::search(m_in.begin(), m_in.end(), kEnd, kEnd + 4);
            if (end == m_in.end()) {
                // Without this limit a proxy that never ends its headers would make the buffer
                // grow without bound.
                if (m_in.size() > kMaxHttpAnswer) {
                    return Fail("the HTTP proxy's answer is too long");
                }
                return Status::kNeedMore;
            }
            const std::size_t used = static_cast<std::size_t>(end - m_in.begin()) + 4;
            // A long head may arrive complete in one call and so pass by the check above; the
            // limit is applied to it here. Tunnel bytes behind the head do not count.
            if (used > kMaxHttpAnswer) {
                return Fail("the HTTP proxy's answer is too long");
            }
            // "HTTP/1.x NNN reason"
            const QByteArray head(reinterpret_cast<const char*>(m_in.data()), static_cast<qsizetype>(used));
            // The first line is split at spaces: "HTTP/1.1 200 OK" gives the version, "200" and
            // "OK". Two parts are enough, so a missing reason text is accepted.
            const QList<QByteArray> statusLine = head.left(head.indexOf("\r\n")).split(' ');
            if (statusLine.size() < 2 || !statusLine[0].startsWith("HTTP/1.")) {
                return Fail("the proxy does not answer as an HTTP proxy");
            }
            bool ok = false;
            const int code = statusLine[1].toInt(&ok);
            if (!ok) {
                return Fail("the proxy does not answer as an HTTP proxy");
            }
            // 407 is the status for missing or wrong proxy credentials, so it gets its own message
            // ahead of the general refusal.
            if (code == 407) {
                return Fail("the HTTP proxy refused the login");
            }
            // Any 2xx status opens the tunnel. An interim 1xx answer is not skipped but ends the
            // handshake as a refusal.
            if (code < 200 || code > 299) {
                return Fail("the HTTP proxy refused the tunnel");
            }
            return Done(used);
        }
        // Both steps were handled before the loop and no `break` above leads to them; the cases
        // complete the switch.
        case Step::kIdle:
        case Step::kOver:
            return m_status;
        }
    }
}

} // namespace tavlero
