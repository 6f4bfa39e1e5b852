#pragma once
// Real sockets on loopback for the socket control's tests: a peer that accepts one client, a listener
// that keeps the control's events, a wait that runs the event loop until something has happened, and
// the check that bytes arrive in exactly the sizes asked for.

#include "protocol/socket_control.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTcpServer>
#include <QTcpSocket>
#include <functional>
#include <gtest/gtest.h>
#include <numeric>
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

// The peer sends a stream as long as the sizes together, in pieces of 1, 2, 3, ... bytes with the event
// loop running between them; the control delivers it in exactly those sizes, in order, the next size
// set from inside each delivery. The control is connected to the peer and reports to the log.
inline void ExpectDeliveredInTheSizesAskedFor(CSocketControl& control, EventLog& log, LoopbackPeer& peer,
                                              const std::vector<std::int32_t>& sizes) {
    std::size_t next = 0;
    log.onReceive = [&](std::span<const std::uint8_t>) {
        if (++next < sizes.size()) {
            control.SetReceiveSize(sizes[next]);
        }
    };
    EXPECT_TRUE(control.SetReceiveSize(sizes[0]));
    QByteArray stream;
    for (int i = 0; i < std::accumulate(sizes.begin(), sizes.end(), 0); ++i) {
        stream.append(static_cast<char>(i * 7 + 3));
    }
    for (qsizetype at = 0, piece = 1; at < stream.size(); at += piece, ++piece) {
        peer.send(stream.mid(at, piece));
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    ASSERT_TRUE(WaitFor([&] { return log.pieces.size() == sizes.size(); }));
    log.onReceive = nullptr;
    QByteArray got;
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        EXPECT_EQ(log.pieces[i].size(), static_cast<std::size_t>(sizes[i])) << "delivery " << i;
        got.append(reinterpret_cast<const char*>(log.pieces[i].data()),
                   static_cast<qsizetype>(log.pieces[i].size()));
    }
    EXPECT_EQ(got, stream);
}

} // namespace tavlero::test
