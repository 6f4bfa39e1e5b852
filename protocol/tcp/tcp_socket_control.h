#pragma once
// The socket control over a TCP socket, for the program: connects to the game server directly or through
// a SOCKS4, SOCKS5 or HTTP CONNECT proxy, sends whole messages, and hands received bytes to its listener
// in pieces of exactly the size last set with SetReceiveSize, however TCP split them.
//
// Events are never raised from inside a call into the control: Connect reports its outcome later from
// the event loop, and a SetReceiveSize that the buffered bytes already satisfy delivers from the event
// loop too. A listener may call any method from inside an event.
//
// Every Connect is followed by exactly one OnConnected (1 or 0) unless a Disconnect or the next Connect
// abandons the attempt first; the table always follows a Disconnect with a new Connect. A connection the
// server closes raises no event: the table notices the silence itself.
//
// A call that fails for real raises SocketControlError: a message the 16-bit byte count cannot carry, a
// write the open connection refuses, a receive size out of range. A send while no connection is open
// goes nowhere and returns 0.

#include "platform/timers.h"
#include "protocol/tcp/proxy_handshake.h"
#include "protocol/socket_control.h"

#include <QObject>
#include <QString>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class QTcpSocket;

namespace tavlero {

class TcpSocketControl final : public CSocketControl, private platform::TimerReceiver {
public:
    // The connect timeout runs on these timers.
    explicit TcpSocketControl(platform::Timers& timers);
    ~TcpSocketControl() override;

    void Disconnect() override;
    bool Connect(const QString& address, std::int32_t port) override;
    std::int16_t SendData(std::span<const std::uint8_t> bytes) override;
    void UseProxy(std::int16_t kind, const QString& address, std::int32_t port) override;
    void UseProxyLogin(std::int16_t kind, const QString& address, std::int32_t port, const QString& user,
                       const QString& password) override;
    bool SetReceiveSize(std::int32_t count) override;

    // How long an attempt (name lookup, TCP and proxy handshake) may take before it counts as failed.
    void SetConnectTimeout(int ms) { m_connectTimeoutMs = ms; }
    bool IsConnected() const { return m_state == State::kConnected; }
    // Why the last attempt failed or the connection ended, for a log line. Never holds a password.
    QString LastError() const { return m_lastError; }

    // The largest receive size the control accepts: the most a single message can hold.
    static constexpr std::int32_t kMaxReceiveSize = 32767;

private:
    enum class State { kIdle, kResolving, kConnecting, kProxyHandshake, kConnected, kClosed };

    struct Proxy {
        std::int16_t kind = 0;
        QString address;
        std::uint16_t port = 0;
        QString user;
        QString password;
    };

    static constexpr int kConnectTimer = 1;

    void onTimer(int id) override;
    void Abandon();
    void StartTcp(const QString& host, std::uint16_t port);
    void OnTcpConnected();
    void OnReadable();
    void OnSocketError();
    void FailAttempt(const QString& why);
    void FailLater(const QString& why);
    void Succeed();
    void SchedulePump();
    void Pump();

    platform::Timers& m_timers;
    // Owns the socket and every connection to a lambda of ours; destroyed first.
    std::unique_ptr<QObject> m_context;
    QTcpSocket* m_socket = nullptr; // child of m_context
    State m_state = State::kIdle;
    std::uint64_t m_generation = 0; // changes whenever an attempt or connection is dropped
    int m_connectTimeoutMs = 30000;

    std::optional<Proxy> m_proxy;
    std::unique_ptr<ProxyHandshake> m_handshake;
    QString m_targetHost;
    std::uint16_t m_targetPort = 0;

    std::int32_t m_receiveSize = 0;
    std::vector<std::uint8_t> m_pending; // received, not yet delivered
    bool m_pumping = false;
    bool m_pumpScheduled = false;
    QString m_lastError;
};

} // namespace tavlero
