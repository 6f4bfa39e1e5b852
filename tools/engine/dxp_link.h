#pragma once
// A DamExchange connection over TCP: the peer's bytes cut into messages and decoded for the player,
// and the player's messages sent with their zero byte. What the peer sends that is not DXP is
// refused with its reason; a stream that loses its framing is closed.

#include "engine/dxp_message.h"

#include <QObject>
#include <QTcpSocket>
#include <functional>
#include <string>

namespace tavlero::engine_program {

class DxpLink final : public QObject {
public:
    using OnMessage = std::function<void(const engine::DxpMessage&)>;
    using Log = std::function<void(const std::string&)>;

    DxpLink(QTcpSocket* socket, bool traceMessages, Log log, QObject* parent = nullptr);

    void SetHandler(OnMessage handler) { m_handler = std::move(handler); }
    void Send(const engine::DxpMessage& message);
    QTcpSocket& Socket() { return *m_socket; }

private:
    void OnReadyRead();

    QTcpSocket* m_socket;
    bool m_trace;
    Log m_log;
    OnMessage m_handler;
    engine::DxpFramer m_framer;
};

} // namespace tavlero::engine_program
