// The few bytes a proxy answers before the tunnel to the game server is open, and the server address the
// lobby gave, which goes into the request. Whatever they are, the handshake must not crash, must end the
// same whether the answer comes at once or in pieces, must keep exactly the bytes behind the answer, must
// write only well-formed requests, must never answer with more than a request holds, and must never put
// the password into a failure text.
//
// The input:
//   byte 0  bits 0-1 the proxy kind (1 + value), bit 2 a user name, bit 3 a password, bits 4-5 the target:
//           an IPv4 literal, an IPv6 literal, a name, or a name taken from the input
//   byte 1  the size of the pieces of the second run (1 + value % 16)
//   [a name from the input: its length (1 byte) and its bytes]
//   the rest: what the proxy sends

#include "protocol/tcp/proxy_handshake.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string_view>

namespace {

using namespace tavlero;

constexpr char kPassword[] = "pw-7f3a";

struct Run {
    ProxyHandshake::Status status = ProxyHandshake::Status::kNeedMore;
    std::vector<std::uint8_t> hello;
    std::vector<std::uint8_t> replies;
    std::vector<std::uint8_t> leftover;
};

void Check(bool ok) {
    if (!ok) {
        std::abort();
    }
}

Run Play(const ProxyRequest& request, std::span<const std::uint8_t> answer, std::size_t piece) {
    ProxyHandshake handshake(request);
    Run run;
    run.hello = handshake.Start();
    Check(run.hello.empty() == (handshake.status() == ProxyHandshake::Status::kFailed));
    while (!answer.empty()) {
        const std::size_t n = std::min(piece, answer.size());
        std::vector<std::uint8_t> reply;
        run.status = handshake.Feed(answer.first(n), reply);
        Check(run.status == handshake.status());
        run.replies.insert(run.replies.end(), reply.begin(), reply.end());
        answer = answer.subspan(n);
    }
    run.status = handshake.status();
    if (run.status == ProxyHandshake::Status::kFailed) {
        Check(std::strstr(handshake.FailureReason(), kPassword) == nullptr);
        Check(std::strlen(handshake.FailureReason()) > 0);
    }
    run.leftover = handshake.TakeLeftover();
    Check(run.status == ProxyHandshake::Status::kDone || run.leftover.empty());
    return run;
}

// The size of the SOCKS5 CONNECT that `bytes` begin with when it is well formed, else nullopt.
std::optional<std::size_t> Socks5ConnectSize(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < 5 || bytes[0] != 5 || bytes[1] != 1 || bytes[2] != 0) {
        return std::nullopt;
    }
    switch (bytes[3]) {
    case 1:
        return 10;
    case 4:
        return 22;
    case 3:
        return bytes[4] == 0 ? std::nullopt : std::optional<std::size_t>(5 + bytes[4] + 2);
    default:
        return std::nullopt;
    }
}

// What the handshake answered the proxy with must be exactly the requests of its kind.
void CheckReplies(const ProxyRequest& request, std::span<const std::uint8_t> replies) {
    if (replies.empty()) {
        return;
    }
    Check(request.kind == ProxyKind::kSocks5 || request.kind == ProxyKind::kSocks5Login);
    if (request.kind == ProxyKind::kSocks5Login) {
        // The login: version 1, the user name and the password, each with its length.
        Check(replies.size() >= 2 && replies[0] == 1);
        const std::size_t user = replies[1];
        Check(replies.size() >= 2 + user + 1);
        const std::size_t password = replies[2 + user];
        const std::size_t login = 3 + user + password;
        Check(replies.size() >= login);
        Check(std::string_view(reinterpret_cast<const char*>(replies.data()) + 3 + user, password) ==
              kPassword);
        replies = replies.subspan(login);
        if (replies.empty()) {
            return;
        }
    }
    const auto size = Socks5ConnectSize(replies);
    Check(size.has_value() && *size == replies.size());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) {
        return 0;
    }
    const std::uint8_t options = data[0];
    const std::size_t piece = 1 + data[1] % 16;
    std::span<const std::uint8_t> rest(data + 2, size - 2);

    ProxyRequest request;
    request.kind = static_cast<ProxyKind>(1 + (options & 3));
    request.targetPort = 6100;
    request.targetIpv4 = 0x7F000001;
    if ((options & 4) != 0) {
        request.user = QStringLiteral("tv");
    }
    if ((options & 8) != 0) {
        request.password = QString::fromLatin1(kPassword);
    }
    switch ((options >> 4) & 3) {
    case 0:
        request.targetHost = QStringLiteral("127.0.0.1");
        break;
    case 1:
        request.targetHost = QStringLiteral("::1");
        break;
    case 2:
        request.targetHost = QStringLiteral("game.example");
        break;
    default: {
        if (rest.empty()) {
            return 0;
        }
        const std::size_t n = std::min<std::size_t>(rest[0], rest.size() - 1);
        request.targetHost =
            QString::fromUtf8(reinterpret_cast<const char*>(rest.data() + 1), static_cast<qsizetype>(n));
        rest = rest.subspan(1 + n);
        break;
    }
    }

    const Run whole = Play(request, rest, rest.size() + 1);
    const Run pieces = Play(request, rest, piece);
    Check(whole.status == pieces.status);
    Check(whole.hello == pieces.hello);
    Check(whole.replies == pieces.replies);
    Check(whole.leftover == pieces.leftover);
    // What follows the proxy's answer is kept exactly: the tail of what it sent.
    Check(whole.leftover.size() <= rest.size() &&
          std::equal(whole.leftover.begin(), whole.leftover.end(),
                     rest.end() - static_cast<std::ptrdiff_t>(whole.leftover.size())));
    CheckReplies(request, whole.replies);
    // Nothing the proxy says makes the handshake write more than its few requests.
    Check(whole.replies.size() <= 3 + 2 * 256 + 262);
    return 0;
}
