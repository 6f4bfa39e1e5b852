#pragma once
// A socket control without a network, for tests of the table's connection. It keeps every call in order,
// answers a Connect only when the test says how, records what the table sends, and delivers the bytes a
// test pushes in pieces of exactly the receive size last set, as the real control does however TCP split
// them. Nothing is delivered from inside a call of the table's: only serverSends() and pump() deliver.

#include "protocol/socket_control.h"

#include <QString>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace tavlero::test {

class FakeSocketControl final : public CSocketControl {
public:
    struct Call {
        enum class Kind { Disconnect, Connect, UseProxy, UseProxyLogin, SetReceiveSize };
        Kind kind = Kind::Disconnect;
        QString address;
        std::int32_t port = 0;
        std::int16_t proxyKind = 0;
        QString user;
        QString password;
        std::int32_t size = 0; // SetReceiveSize
    };

    void Disconnect() override;
    bool Connect(const QString& address, std::int32_t port) override;
    std::int16_t SendData(std::span<const std::uint8_t> bytes) override;
    void UseProxy(std::int16_t kind, const QString& address, std::int32_t port) override;
    void UseProxyLogin(std::int16_t kind, const QString& address, std::int32_t port, const QString& user,
                       const QString& password) override;
    bool SetReceiveSize(std::int32_t count) override;

    // --- The test's side ---
    // Answers the Connect not answered yet (OnConnected with the result). False when none is waiting.
    bool answerConnect(std::int16_t result);
    bool connectPending() const { return m_connectPending; }
    bool connected() const { return m_connected; }
    // Bytes from the server. Dropped while not connected, as a dead connection would.
    void serverSends(std::span<const std::uint8_t> bytes);
    // The same bytes, pushed a few at a time.
    void serverSendsInPieces(std::span<const std::uint8_t> bytes, std::size_t piece);
    // Delivers what the current receive size allows (after a SetReceiveSize outside a delivery).
    void pump();
    // Makes SendData raise SocketControlError, as a failed dispatch call would.
    void setSendFails(bool fails) { m_sendFails = fails; }

    const std::vector<Call>& calls() const { return m_calls; }
    int connectCount() const;
    // Every SendData, whole, in order.
    const std::vector<std::vector<std::uint8_t>>& sent() const { return m_sent; }
    void clearRecords();
    std::int32_t receiveSize() const { return m_receiveSize; }
    // The largest receive size ever asked for.
    std::int32_t largestReceiveSize() const { return m_largestReceiveSize; }
    std::size_t buffered() const { return m_buffer.size(); }

private:
    std::vector<Call> m_calls;
    std::vector<std::vector<std::uint8_t>> m_sent;
    std::vector<std::uint8_t> m_buffer;
    std::int32_t m_receiveSize = 0;
    std::int32_t m_largestReceiveSize = 0;
    bool m_connectPending = false;
    bool m_connected = false;
    bool m_sendFails = false;
    bool m_pumping = false;
    std::uint64_t m_generation = 0;
};

} // namespace tavlero::test
