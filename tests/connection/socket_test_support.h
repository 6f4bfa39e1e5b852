#pragma once
// Real sockets on loopback for the socket control's tests: a peer that accepts one client, a listener
// that keeps the control's events, and a wait that runs the event loop until something has happened.

#include "protocol/socket_control.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTcpServer>
#include <QTcpSocket>
#include <functional>
#include <vector>

namespace tavlero::test {

// Runs the event loop until the condition holds; false when it did not within the bound (a failure of
// the test, not a measure of speed).
inline bool WaitFor(const std::function<bool()>& condition, int boundMs = 10000) {
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (clock.elapsed() > boundMs) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

class LoopbackPeer {
public:
    LoopbackPeer() {
        server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&server, &QTcpServer::newConnection, [this] {
            client = server.nextPendingConnection();
            QObject::connect(client, &QTcpSocket::readyRead, [this] { received += client->readAll(); });
        });
    }
    std::uint16_t port() const { return server.serverPort(); }
    void send(const QByteArray& bytes) {
        client->write(bytes);
        client->flush();
    }

    QTcpServer server;
    QTcpSocket* client = nullptr; // child of the server
    QByteArray received;
};

class EventLog final : public CSocketControlListener {
public:
    void OnConnected(std::int16_t result) override { connected.push_back(result); }
    void OnReceive(std::span<const std::uint8_t> data) override {
        pieces.emplace_back(data.begin(), data.end());
        if (onReceive) {
            onReceive(data);
        }
    }
    std::vector<std::int16_t> connected;
    std::vector<std::vector<std::uint8_t>> pieces;
    std::function<void(std::span<const std::uint8_t>)> onReceive;
};

} // namespace tavlero::test
