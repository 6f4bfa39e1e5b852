/*
 * Spreads the game tables over several threads. Each worker thread has its own store, clock, core
 * and TCP server, while a router in front takes new connections, looks up the user a login names
 * and hands the socket to the worker that the table number selects, so players of one table meet
 * in one core. The workers share the directory, the output budget and the log. Start brings up the
 * workers before the router listens; destruction drops the router first.
 */
#include "server/server_pool.h"

#include "server/server_clock.h"
#include "server/server_log.h"
#include "server/tcp_server.h"
#include "server/user_store.h"

#include <algorithm>
#include <unistd.h>

namespace tavlero::server {

// One thread and what lives on it. The objects are made and destroyed on the thread itself, so their
// timers and sockets belong to its event loop.
class ServerPool::Worker final : public QObject {
public:
    // Calls queued to this object run on m_thread, which Run, Adopt and the directory's post rely
    // on.
    Worker() { moveToThread(&m_thread); }
    ~Worker() override { Stop(); }

    // The first worker stores what the journal kept from an earlier run.
    void Start(ServerPool& pool, bool first, QString* error) {
        m_thread.start();
        Run([&] {
            std::string why;
            m_store = UserStore::Open(pool.m_database, &why);
            // On failure the thread keeps running with no core or TCP server, which is why Adopt
            // and ForEach test for null.
            if (!m_store) {
                *error = QString::fromStdString(why);
                return;
            }
            m_clock = std::make_unique<QtServerClock>();
            SharedPart shared{pool.m_directory, [this](std::function<void()> call) {
                                  QMetaObject::invokeMethod(this, std::move(call), Qt::QueuedConnection);
                              }};
            ServerOptions options = pool.m_options;
            options.replayJournal = options.replayJournal && first;
            m_core = std::make_unique<ServerCore>(*m_store, *m_clock, pool.m_log, std::move(options), shared);
            m_tcp = std::make_unique<TcpServer>(*m_core, pool.m_readBudget, &pool.m_budget);
        });
    }

    void Stop() {
        // Makes a second Stop harmless: the pool's destructor calls it, then the worker's own
        // does.
        if (!m_thread.isRunning()) {
            return;
        }
        Run([this] {
            // Reverse order of creation, as the TCP server refers to the core, and the core to the
            // clock and store.
            m_tcp.reset();
            m_core.reset();
            m_clock.reset();
            m_store.reset();
        });
        m_thread.quit();
        m_thread.wait();
    }

    // A connection of one of this thread's tables, counted by the directory since its accept.
    void Adopt(SharedDirectory& directory, int descriptor, const QHostAddress& address,
               const QByteArray& alreadyRead, std::optional<UserRecord> user) {
        QMetaObject::invokeMethod(
            this,
            [this, &directory, descriptor, address, alreadyRead, user = std::move(user)]() mutable {
                if (m_tcp) {
                    m_tcp->Adopt(descriptor, alreadyRead, Arrival{true, std::move(user)});
                } else {
                    // No server is there to take the connection over, so its place in the
                    // directory and its descriptor are released here.
                    directory.Leave(address);
                    ::close(descriptor);
                }
            },
            Qt::QueuedConnection);
    }

    // Blocks until f has run on the worker's thread, so f may capture locals by reference. The
    // thread must be running and must not be the caller's own, or the wait never ends.
    template <class F> void Run(F&& f) {
        QMetaObject::invokeMethod(this, std::forward<F>(f), Qt::BlockingQueuedConnection);
    }

    ServerCore* Core() { return m_core.get(); }
    TcpServer* Tcp() { return m_tcp.get(); }

private:
    QThread m_thread;
    std::unique_ptr<UserStore> m_store;
    std::unique_ptr<QtServerClock> m_clock;
    std::unique_ptr<ServerCore> m_core;
    std::unique_ptr<TcpServer> m_tcp;
};

ServerPool::ServerPool(int threads, std::string database, ServerLog& log, ServerOptions options,
                       qint64 readBudgetBytes)
    : m_database(std::move(database)), m_log(log), m_options(std::move(options)),
      m_readBudget(readBudgetBytes), m_directory(m_options.maxConnections, m_options.maxPerAddress),
      m_budget(m_options.outputBudgetBytes) {
    // Zero or a negative count still gives one worker, so the modulo in Start never divides by
    // zero.
    for (int i = 0; i < std::max(threads, 1); ++i) {
        m_workers.push_back(std::make_unique<Worker>());
    }
}

ServerPool::~ServerPool() {
    m_router.reset(); // no more hand-overs
    for (auto& worker : m_workers) {
        worker->Stop();
    }
}

bool ServerPool::Start(const QHostAddress& address, quint16 port, QString* error) {
    for (auto& worker : m_workers) {
        QString why;
        worker->Start(*this, worker == m_workers.front(), &why);
        if (!why.isEmpty()) {
            *error = why;
            // Workers already started keep running until the pool is destroyed.
            return false;
        }
    }
    const auto count = static_cast<int>(m_workers.size());
    // The front's own connection to the database, for the logins it looks up.
    std::string why;
    m_frontStore = UserStore::Open(m_database, &why);
    if (!m_frontStore) {
        *error = QString::fromStdString(why);
        return false;
    }
    m_router = std::make_unique<LoginRouter>(
        m_options.protocol, m_options.loginDeadlineMs, m_directory, count,
        [this](std::uint32_t id) { return m_frontStore->Find(id); },
        [this, count](std::int16_t table, int descriptor, const QHostAddress& address,
                      const QByteArray& alreadyRead, std::optional<UserRecord> user) {
            // With 4 workers, table 6 goes to worker 2. A negative number goes to worker 0, since
            // its remainder could be negative and no valid index.
            const int index = table < 0 ? 0 : table % count;
            m_workers[static_cast<std::size_t>(index)]->Adopt(m_directory, descriptor, address, alreadyRead,
                                                              std::move(user));
        },
        [this](const QString& line) { m_log.Write(line); });
    return m_router->Listen(address, port, error);
}

void ServerPool::ForEach(const std::function<void(ServerCore&, OutputBatch&)>& f) {
    for (auto& worker : m_workers) {
        worker->Run([&] {
            if (worker->Core() != nullptr) {
                f(*worker->Core(), worker->Tcp()->Batch());
            }
        });
    }
}

ServerStats ServerPool::Stats() {
    ServerStats sum;
    // ForEach visits the workers one after another and waits for each, so sum needs no lock; the
    // totals are not a snapshot of one instant.
    ForEach([&](ServerCore& core, OutputBatch&) {
        const ServerStats& s = core.Stats();
        sum.connections += s.connections;
        sum.messagesRead += s.messagesRead;
        sum.movesRelayed += s.movesRelayed;
        sum.gamesFinished += s.gamesFinished;
        sum.nestedCalls += s.nestedCalls;
    });
    return sum;
}

} // namespace tavlero::server
