#pragma once
// The server on TCP: a listening socket whose connections feed the core, one SocketPeer per client.

#include "server/connection.h"
#include "server/server_core.h"
#include "server/listener.h"
#include "server/output_batch.h"
#include "server/output_budget.h"
#include "server/peer_link.h"
#include "server/socket_poller.h"

#include <QByteArray>
#include <QHostAddress>
#include <QObject>
#include <QTimer>
#include <memory>
#include <vector>

namespace tavlero::server {

class ServerCore;
class TcpServer;

// One client's socket, read and written by hand (non-blocking, level-triggered: what a turn's share
// leaves unread waits in the kernel and makes the socket readable again in the next turn). What the
// core sends is gathered and written once per turn of the event loop (through the batch).
class SocketPeer final : public QObject, public PeerLink, private BatchedWriter, private PolledSocket {
public:
    // Takes the descriptor over. One turn's share is read into `readBuffer` (its size), which the peers
    // of one thread share. `alreadyRead`: what was read from the socket before it came here (the
    // login, read to find the connection's table); the core gets it first.
    SocketPeer(ServerCore& core, TcpServer& server, int descriptor, std::vector<char>& readBuffer,
               const QByteArray& alreadyRead = {}, Arrival arrival = {});
    ~SocketPeer() override;

    void Send(std::span<const std::uint8_t> bytes) override;
    void Close(bool flush) override;
    bool Backlogged() const override { return !m_pending.empty(); }
    // The bytes the kernel would not take yet (what a turn gathers goes out at its end).
    std::size_t Waiting() const { return m_pending.size(); }
    // Hung up on: the server's output budget is spent and it has the most waiting.
    void Shed();

private:
    void FlushOutput() override;
    void WriteOut();
    void OnReadable() override;
    void OnWritable() override;
    // Watches for writing exactly while bytes wait for the kernel, for reading until it closes.
    void Rewatch();
    // Writes what waits; false when the line failed.
    bool WritePending();
    // The socket is done with: closed, the core told (not from inside one of its calls).
    void End(const QString& why);
    void Gone();
    // Tells the budget what waits now; lets go of the memory of a large backlog once it is written.
    void Recount();

    ServerCore& m_core;
    TcpServer& m_server;
    OutputBatch& m_batch;
    SocketPoller& m_poller;
    int m_fd;
    std::vector<char>& m_in;
    bool m_watchingWrite = false;
    std::vector<char> m_out;     // gathered in this turn
    std::vector<char> m_pending; // written in an earlier turn, not yet taken by the kernel
    ConnectionId m_id = 0;
    std::size_t m_counted = 0; // what the budget holds for it
    bool m_marked = false;  // the batch writes it at the turn's end
    bool m_gone = false;    // the core has been told
    bool m_ending = false;  // the socket is closed; the core hears of it in a moment
    bool m_closing = false; // closes once the pending bytes are written
    bool m_overflow = false;
    QString m_endReason;
    QTimer m_closeTimer;
};

class TcpServer final : public QObject {
public:
    // What one connection may hand to the core in one turn of the event loop; the rest waits for the
    // next turn, after the other connections had theirs, so a flood from one cannot starve the others.
    static constexpr qint64 kReadBudgetBytes = 16 * 1024;

    // `budget`: the output budget this server shares with others (a pool's threads); without one it has
    // its own of the default size.
    explicit TcpServer(ServerCore& core, qint64 readBudgetBytes = kReadBudgetBytes,
                       OutputBudget* budget = nullptr, QObject* parent = nullptr);
    ~TcpServer() override;

    // Port 0 picks a free port; ServerPort tells which.
    bool Listen(const QHostAddress& address, quint16 port, QString* error);
    QHostAddress ServerAddress() const { return m_listener.Address(); }
    quint16 ServerPort() const { return m_listener.Port(); }
    OutputBatch& Batch() { return m_batch; }
    // A connection accepted elsewhere (the descriptor is this server's from now on), with what was
    // read from it there and what was learnt of it.
    void Adopt(int descriptor, const QByteArray& alreadyRead, Arrival arrival = {});
    OutputBudget& Budget() { return *m_budget; }

private:
    friend class SocketPeer;
    // The budget is spent: this server's connections with the most waiting are hung up on until it
    // is not, or until none of them has anything waiting.
    void ShedOverBudget();

    ServerCore& m_core;
    std::unique_ptr<OutputBudget> m_ownBudget;
    OutputBudget* m_budget;
    std::vector<SocketPeer*> m_peers;
    bool m_shedding = false;
    qint64 m_readBudget;
    std::vector<char> m_readBuffer;
    OutputBatch m_batch;
    SocketPoller m_poller;
    Listener m_listener;
};

} // namespace tavlero::server
