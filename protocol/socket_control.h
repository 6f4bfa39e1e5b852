#pragma once
// The socket control: the one component through which the table reaches the game server. The main frame
// calls its six methods and receives its two events through a listener. The TCP control and the tests'
// fake control implement it.

#include <QString>
#include <cstdint>
#include <span>
#include <stdexcept>

namespace tavlero {

inline constexpr int SOCKET_CONTROL_ID = 20481;

// A failed call into the control, or a call while it holds no connection object. Only the connected
// event's handler catches it; elsewhere it propagates to the caller.
class SocketControlError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class CSocketControlListener {
public:
    virtual ~CSocketControlListener() = default;
    // 1 connected, 0 failed; follows every Connect. Other values are ignored by the table.
    virtual void OnConnected(std::int16_t result) = 0;
    // Exactly the byte count last set by SetReceiveSize; the bytes are valid during the call only.
    virtual void OnReceive(std::span<const std::uint8_t> data) = 0;
};

class CSocketControl {
public:
    CSocketControl() = default;
    CSocketControl(const CSocketControl&) = delete;
    CSocketControl& operator=(const CSocketControl&) = delete;
    virtual ~CSocketControl() = default;

    // Called by the table before every connection attempt.
    virtual void Disconnect() = 0;
    // The last step of a connection attempt; the outcome arrives as OnConnected.
    virtual bool Connect(const QString& address, std::int32_t port) = 0;
    // One whole message per call; at most 32767 bytes (the count travels as a signed 16-bit value).
    virtual std::int16_t SendData(std::span<const std::uint8_t> bytes) = 0;
    // Before Connect when a proxy without login is configured.
    virtual void UseProxy(std::int16_t kind, const QString& address, std::int32_t port) = 0;
    // Before Connect when a proxy with login is configured.
    virtual void UseProxyLogin(std::int16_t kind, const QString& address, std::int32_t port,
                               const QString& user, const QString& password) = 0;
    // How many bytes the next OnReceive must deliver.
    virtual bool SetReceiveSize(std::int32_t count) = 0;

    // The listener is not owned; nullptr stops the events.
    void SetListener(CSocketControlListener* listener) { m_listener = listener; }
    CSocketControlListener* Listener() const { return m_listener; }

protected:
    void NotifyConnected(std::int16_t result) {
        if (m_listener != nullptr) {
            m_listener->OnConnected(result);
        }
    }
    void NotifyReceive(std::span<const std::uint8_t> data) {
        if (m_listener != nullptr) {
            m_listener->OnReceive(data);
        }
    }

private:
    CSocketControlListener* m_listener = nullptr;
};

// Which proxy call the table makes for the lobby's proxy style and whether a password is set.
struct ProxyCall {
    bool withLogin = false; // UseProxyLogin, else UseProxy
    std::int16_t kind = 0;
    bool operator==(const ProxyCall&) const = default;
};
// Style 0: UseProxy kind 1. Style 1: UseProxyLogin, kind 3 with a password, else kind 2 with empty user
// and password. Other styles: kind 4, with login when a password is set.
ProxyCall ChooseProxyCall(int style, bool hasPassword);

} // namespace tavlero
