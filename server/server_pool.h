#pragma once
// A server whose tables are spread over a fixed number of threads, each with its own event loop, game
// server and database connection: a table and its connections live on one thread (the table's number
// picks it), so nothing of a game is shared. The front (the thread that makes the pool) only accepts
// connections and reads them as far as their login.

#include "server/login_router.h"
#include "server/output_budget.h"
#include "server/server_core.h"
#include "server/shared_directory.h"

#include <QThread>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tavlero::server {

class OutputBatch;
class ServerLog;
class TcpServer;
class UserStore;

class ServerPool {
public:
    // Every thread opens the database at `database` for itself; `log` is written from all of them.
    ServerPool(int threads, std::string database, ServerLog& log, ServerOptions options,
               qint64 readBudgetBytes);
    ~ServerPool();
    ServerPool(const ServerPool&) = delete;
    ServerPool& operator=(const ServerPool&) = delete;

    // False with the reason when a thread cannot open the database or the address cannot be listened on.
    bool Start(const QHostAddress& address, quint16 port, QString* error);
    QHostAddress Address() const { return m_router ? m_router->Address() : QHostAddress(); }
    quint16 Port() const { return m_router ? m_router->Port() : 0; }
    int Threads() const { return static_cast<int>(m_workers.size()); }

    // Runs `f` on each thread in turn with its server and its output batch, and waits for it.
    void ForEach(const std::function<void(ServerCore&, OutputBatch&)>& f);
    // The sums over the threads.
    ServerStats Stats();

private:
    class Worker;

    std::string m_database;
    ServerLog& m_log;
    ServerOptions m_options;
    qint64 m_readBudget;
    SharedDirectory m_directory;
    OutputBudget m_budget;
    std::vector<std::unique_ptr<Worker>> m_workers;
    std::unique_ptr<UserStore> m_frontStore; // the front's: before the router that uses it
    std::unique_ptr<LoginRouter> m_router;
};

} // namespace tavlero::server
