#pragma once
// The server on TCP: a listening socket whose connections feed the core, one SocketPeer per client.

#include "server/connection.h"
#include "server/listener.h"
#include "server/output_batch.h"
#include "server/peer_link.h"

#include <QHostAddress>
#include <QObject>
#include <QTcpSocket>
#include <QTimer>

namespace tavlero::server {

class ServerCore;

// What the core sends is gathered and written once per turn of the event loop (through the batch).
class SocketPeer final : public QObject, public PeerLink, private BatchedWriter {
public:
    // Takes the socket over (it becomes a child of the peer).
    // `alreadyRead`: what was read from the socket before it came here (the login, read to find the
    // connection's table); the core gets it first.
    SocketPeer(ServerCore& core, OutputBatch& batch, QTcpSocket* socket, qint64 readBudget, QObject* parent,
               const QByteArray& alreadyRead = {});
    ~SocketPeer() override;

    void Send(std::span<const std::uint8_t> bytes) override;
    void Close(bool flush) override;

private:
    void FlushOutput() override;
    void OnReadyRead();
    void Gone();

    ServerCore& m_core;
    OutputBatch& m_batch;
    QTcpSocket* m_socket;
    qint64 m_readBudget;
    std::vector<char> m_out; // gathered in this turn
    bool m_marked = false;   // the batch writes it at the turn's end
    ConnectionId m_id = 0;
    bool m_gone = false;
    bool m_overflow = false;
    bool m_readScheduled = false; // another turn of reading is queued
    bool m_draining = false;      // reading what came before the hang-up
    QTimer m_closeTimer;
};

class TcpServer final : public QObject {
public:
    // What one connection may hand to the core in one turn of the event loop; the rest waits for the
    // next turn, after the other connections had theirs, so a flood from one cannot starve the others.
    static constexpr qint64 kReadBudgetBytes = 16 * 1024;

    explicit TcpServer(ServerCore& core, qint64 readBudgetBytes = kReadBudgetBytes, QObject* parent = nullptr);
    ~TcpServer() override;

    // Port 0 picks a free port; ServerPort tells which.
    bool Listen(const QHostAddress& address, quint16 port, QString* error);
    QHostAddress ServerAddress() const { return m_listener.Address(); }
    quint16 ServerPort() const { return m_listener.Port(); }
    OutputBatch& Batch() { return m_batch; }
    // A connection accepted elsewhere (the descriptor is this server's from now on), with what was
    // read from it there.
    void Adopt(int descriptor, const QByteArray& alreadyRead);

private:


    ServerCore& m_core;
    qint64 m_readBudget;
    OutputBatch m_batch;
    Listener m_listener;
};

} // namespace tavlero::server
