/*
 * The table's calls change the connection state and, SendData apart, go into one list of calls,
 * while the test plays the server. answerConnect settles a pending Connect, serverSends queues
 * bytes, and pump cuts them into pieces of the receive size. A Connect must be answered with 1
 * before bytes are accepted, and a receive size must be set before a piece goes out. Disconnect
 * and Connect also raise the generation, which ends a delivery loop started on an earlier
 * connection.
 */
#include "tests/support/fake_socket_control.h"

#include <algorithm>

namespace tavlero::test {

void FakeSocketControl::Disconnect() {
    Call call;
    call.kind = Call::Kind::Disconnect;
    m_calls.push_back(call);
    ++m_generation;
    m_connectPending = false;
    m_connected = false;
    m_buffer.clear();
    // Connect leaves the receive size alone, but after a Disconnect pump delivers nothing until
    // SetReceiveSize is called again.
    m_receiveSize = 0;
}

bool FakeSocketControl::Connect(const QString& address, std::int32_t port) {
    Call call;
    call.kind = Call::Kind::Connect;
    call.address = address;
    call.port = port;
    m_calls.push_back(call);
    ++m_generation;
    m_connectPending = true;
    m_connected = false;
    m_buffer.clear();
    return true;
}

std::int16_t FakeSocketControl::SendData(std::span<const std::uint8_t> bytes) {
    if (m_sendFails) {
        throw SocketControlError("SendData failed");
    }
    m_sent.emplace_back(bytes.begin(), bytes.end());
    // The result is capped at the largest 16-bit value: 40000 bytes are recorded whole but
    // reported as 32767.
    return static_cast<std::int16_t>(std::min<std::size_t>(bytes.size(), 32767));
}

void FakeSocketControl::UseProxy(std::int16_t kind, const QString& address, std::int32_t port) {
    Call call;
    call.kind = Call::Kind::UseProxy;
    call.proxyKind = kind;
    call.address = address;
    call.port = port;
    m_calls.push_back(call);
}

void FakeSocketControl::UseProxyLogin(std::int16_t kind, const QString& address, std::int32_t port,
                                      const QString& user, const QString& password) {
    Call call;
    call.kind = Call::Kind::UseProxyLogin;
    call.proxyKind = kind;
    call.address = address;
    call.port = port;
    call.user = user;
    call.password = password;
    m_calls.push_back(call);
}

bool FakeSocketControl::SetReceiveSize(std::int32_t count) {
    Call call;
    call.kind = Call::Kind::SetReceiveSize;
    call.size = count;
    m_calls.push_back(call);
    m_largestReceiveSize = std::max(m_largestReceiveSize, count);
    // A refused count still appears among the calls, while the receive size set before it stays in
    // force.
    if (count <= 0) {
        return false;
    }
    m_receiveSize = count;
    return true;
}

bool FakeSocketControl::answerConnect(std::int16_t result) {
    if (!m_connectPending) {
        return false;
    }
    // The state is settled before the notification, so a Connect or Disconnect made by the handler
    // is not overwritten on return.
    m_connectPending = false;
    m_connected = result == 1;
    NotifyConnected(result);
    return true;
}

void FakeSocketControl::serverSends(std::span<const std::uint8_t> bytes) {
    if (!m_connected) {
        return;
    }
    m_buffer.insert(m_buffer.end(), bytes.begin(), bytes.end());
    pump();
}

void FakeSocketControl::serverSendsInPieces(std::span<const std::uint8_t> bytes, std::size_t piece) {
    // A piece of 0 would never shorten the span and the loop would not end. Ten bytes in pieces of
    // 4 go as 4, 4 and 2.
    piece = std::max<std::size_t>(piece, 1);
    while (!bytes.empty()) {
        const std::size_t n = std::min(piece, bytes.size());
        serverSends(bytes.first(n));
        bytes = bytes.subspan(n);
    }
}

void FakeSocketControl::pump() {
    if (m_pumping) {
        return; // the loop that is delivering picks a new receive size up
    }
    m_pumping = true;
    const std::uint64_t generation = m_generation;
    // The conditions are read again after each piece because the handler may change them. With 10
    // bytes buffered and a size of 4, two pieces go out and 2 bytes wait for more.
    while (generation == m_generation && m_connected && m_receiveSize > 0 &&
           m_buffer.size() >= static_cast<std::size_t>(m_receiveSize)) {
        const auto size = static_cast<std::ptrdiff_t>(m_receiveSize);
        // The piece is copied out and removed before the handler runs, since a Disconnect there
        // clears the buffer.
        std::vector<std::uint8_t> piece(m_buffer.begin(), m_buffer.begin() + size);
        m_buffer.erase(m_buffer.begin(), m_buffer.begin() + size);
        NotifyReceive(piece);
    }
    m_pumping = false;
}

int FakeSocketControl::connectCount() const {
    return static_cast<int>(std::count_if(m_calls.begin(), m_calls.end(),
                                          [](const Call& c) { return c.kind == Call::Kind::Connect; }));
}

void FakeSocketControl::clearRecords() {
    m_calls.clear();
    m_sent.clear();
}

} // namespace tavlero::test
