// Load on the game server: N tables, each with two bots playing game after game, over loopback. The
// server runs on a thread of its own, the bots on a few others. Reported per run:
//   games_per_s       games finished per second of the measuring window
//   moves_per_s       moves relayed per second
//   relay_p50_us/p99  from the arrival of a move's bytes in the server until the relay was written to
//                     every connection at the table (the end of the event-loop turn that gathered it)
//   echo_p50_us/p99   from a bot sending its move until it read the move back (the whole round trip)
//   server_cpu_us_per_move  CPU time of the server's threads in the window per relayed move
//   rss_mib           resident memory of this process (the server and the bots) at the window's end
// Threads run on Qt's Unix event dispatcher (QT_NO_GLIB, which the server program honours too:
// QT_NO_GLIB=1 tavlero-server); --glib keeps glib's, for the comparison.
// ServerLoadFlood/N/F runs N tables with (F=1) or without (F=0) one more user at a table of his own
// who sends 400-byte chat lines without pause; flood_lines_per_s says how many
// lines the server took off the line.
// ServerLoadLoginFlood/N/F runs N tables with (F=1) or without (F=0) a crowd of logins beside them:
// 300 connections in flight from 250 loopback addresses, every other one of an unknown user, the rest
// of known users watching tables of their own, each hung up on once answered; logins_per_s says how
// many the server answered. Compare games_per_s of F=1 with F=0.
// ServerLoadCrowd/W runs 20 tables with W watchers spread over them who never read and chat one
// 400-byte line a second each (the server's share); the server's output budget is --budget-mib=M (32
// unless given). rss_before_mib is taken once the crowd is in, rss_mib at the window's end (run it with
// --window_s=60): what the crowd's output holds is their difference; crowd_left says how many of the
// crowd the server had not hung up on.
// Run it by hand (not part of ctest), pinned:
//   taskset -c 4-7 bench_server_load [--benchmark_filter=ServerLoad/1000] [--window_s=10] [--threads=K]
//   [--move-delay-ms=D] [--glib]
// --move-delay-ms=D: each bot waits D ms before it moves (a paced load, for latency below saturation).
// --threads: the server's threads of tables (default 1); server_cpu_us_per_move counts them all and its
// front, which accepts the connections.
// With --processes K [--db postgresql://USER@HOST:PORT/DB] it also offers ServerLoadProcesses/N: K
// tavlero-server programs on one database (process_mode.cpp):
//   bench_server_load --processes 4 --db postgresql://... --benchmark_filter=ServerLoadProcesses/100
#include "bench/server_load/bot_hosting.h"
#include "bench/server_load/chat_crowd.h"
#include "bench/server_load/login_flood.h"
#include "bench/server_load/process_mode.h"
#include "bench/server_load/table_counts.h"
#include "bot/bot_client.h"
#include "protocol/chat_body.h"
#include "protocol/client_bound_reader.h"
#include "protocol/connection_records.h"
#include "protocol/message_assembly.h"
#include "protocol/protocol_state.h"
#include "server/server_clock.h"
#include "server/server_core.h"
#include "server/server_log.h"
#include "server/server_pool.h"
#include "server/tcp_server.h"
#include "server/user_store.h"

#include <QCoreApplication>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace tavlero;
using namespace tavlero::bench;

int g_windowSeconds = 10;
int g_threads = 1;     // the server's threads of tables
int g_moveDelayMs = 0; // the bots' pause before each move: 0 plays as fast as the server relays
int g_budgetMib = 32;  // the server's output budget in the crowd mode
std::int64_t ThreadCpuNs() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<std::int64_t>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

std::int64_t SteadyNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Lives on the server thread (the pool's front) and owns the server's pool of table threads.
class ServerHost : public QObject {
public:
    void Start(const std::string& database, int users, int threads,
               std::size_t budgetBytes = server::ServerOptions{}.outputBudgetBytes) {
        std::string error;
        {
            auto store = server::UserStore::Open(database, &error);
            for (int id = 1; id <= users; ++id) {
                server::UserRecord user;
                user.id = static_cast<std::uint32_t>(id);
                user.username = "u";
                user.username += std::to_string(id);
                user.nickname = user.username;
                store->AddUser(user, &error);
            }
        }
        server::ServerOptions options;
        options.seed = 1;
        options.outputBudgetBytes = budgetBytes;
        pool = std::make_unique<server::ServerPool>(threads, database, log, std::move(options),
                                                    server::TcpServer::kReadBudgetBytes);
        QString listenError;
        pool->Start(QHostAddress::LocalHost, 0, &listenError);
        port = pool->Port();
        perWorker.resize(static_cast<std::size_t>(pool->Threads()));
        std::size_t index = 0;
        pool->ForEach([&](server::ServerCore& core, server::OutputBatch& batch) {
            Relays& mine = perWorker[index++];
            // A relay is done when the turn's output is written: the start of each relay waits for that.
            core.SetRelayObserver([this, &mine](std::int64_t ns) {
                if (measuring.load(std::memory_order_relaxed)) {
                    mine.pending.push_back(SteadyNs() - ns);
                }
            });
            batch.SetFlushObserver([&mine] {
                if (!mine.pending.empty()) {
                    const std::int64_t now = SteadyNs();
                    for (std::int64_t start : mine.pending) {
                        mine.relays.push_back(now - start);
                    }
                    mine.pending.clear();
                }
            });
        });
    }
    void Stop() { pool.reset(); }
    server::ServerStats Stats() { return pool->Stats(); }
    // CPU time of the front and every table thread.
    std::int64_t CpuNs() {
        std::int64_t sum = ThreadCpuNs();
        pool->ForEach([&](server::ServerCore&, server::OutputBatch&) { sum += ThreadCpuNs(); });
        return sum;
    }
    std::vector<std::int64_t> TakeRelays() {
        std::vector<std::int64_t> all;
        std::size_t index = 0;
        pool->ForEach([&](server::ServerCore&, server::OutputBatch&) {
            Relays& mine = perWorker[index++];
            all.insert(all.end(), mine.relays.begin(), mine.relays.end());
            mine.relays.clear();
        });
        return all;
    }

    struct Relays {
        std::vector<std::int64_t> pending;
        std::vector<std::int64_t> relays;
    };
    server::NullLog log;
    std::unique_ptr<server::ServerPool> pool;
    std::vector<Relays> perWorker;
    quint16 port = 0;
    std::atomic<bool> measuring{false};
};

// A logged-in user alone at his table who sends chat lines as fast as the line takes them, and reads
// and drops whatever comes back.
class Flooder : public QObject {
public:
    void Start(quint16 port, std::uint32_t userId, std::int16_t table) {
        m_userId = userId;
        m_socket = std::make_unique<QTcpSocket>();
        connect(m_socket.get(), &QTcpSocket::connected, this, [this, table] {
            LoginRecord login;
            login.userId = m_userId;
            login.deskno = table;
            login.seatno = 0;
            Send(MSG_LOGIN, login.Encode());
        });
        connect(m_socket.get(), &QTcpSocket::readyRead, this, [this] { OnRead(); });
        connect(m_socket.get(), &QTcpSocket::bytesWritten, this, [this] { Fill(); });
        m_socket->connectToHost(QHostAddress::LocalHost, port);
    }
    void Stop() { m_socket.reset(); }
    std::uint64_t lines = 0;

private:
    void Send(MessageType type, std::span<const std::uint8_t> body) {
        m_state.AdvanceForSend();
        if (auto message = AssembleClientMessage(type, body, m_state)) {
            m_socket->write(reinterpret_cast<const char*>(message->data()),
                            static_cast<qint64>(message->size()));
        }
    }
    void OnRead() {
        const QByteArray data = m_socket->readAll();
        if (m_ready) {
            return;
        }
        for (auto& message : m_reader.Feed(std::span(reinterpret_cast<const std::uint8_t*>(data.constData()),
                                                     static_cast<std::size_t>(data.size())))) {
            if (message && message->type == MSG_SEQUENCE_HANDSHAKE) {
                if (const auto handshake = HandshakeRecord::Decode(message->body)) {
                    m_state.TakeHandshake(*handshake);
                    m_ready = true;
                    Fill();
                }
            }
        }
    }
    void Fill() {
        if (!m_ready) {
            return;
        }
        ChatBody chat;
        chat.senderId = m_userId;
        chat.watchno = -1;
        chat.fontFace = "SimSun";
        chat.text.assign(400, 'x');
        while (m_socket->bytesToWrite() < 256 * 1024) {
            Send(MSG_CHAT, chat.Encode());
            ++lines;
        }
    }

    std::uint32_t m_userId = 0;
    std::unique_ptr<QTcpSocket> m_socket;
    ProtocolState m_state{ProtocolSettings::Defaults()};
    ClientBoundReader m_reader{ProtocolSettings::Defaults()};
    bool m_ready = false;
};

// Lives on a bot thread and owns the bots there.
enum class Crowd { kNone, kChat, kLogins, kWatchers };

constexpr int kFloodUsers = 1000;

void RunLoad(benchmark::State& state, int tables, Crowd crowd, int watchers = 0) {
    const bool flood = crowd == Crowd::kChat;
    for (auto _ : state) {
        QTemporaryDir dir;
        QThread serverThread;
        ServerHost server;
        server.moveToThread(&serverThread);
        serverThread.start();
        RunIn(&server, [&] {
            server.Start((dir.path() + QStringLiteral("/load.sqlite")).toStdString(),
                         2 * tables + 1 + std::max(kFloodUsers, watchers), g_threads,
                         crowd == Crowd::kWatchers ? static_cast<std::size_t>(g_budgetMib) << 20
                                                   : server::ServerOptions{}.outputBudgetBytes);
        });

        BotPool bots;
        for (int t = 0; t < tables; ++t) {
            bots.SeatTable(t, server.port, g_moveDelayMs);
        }
        // Every table under way before measuring.
        for (int i = 0; i < 200; ++i) {
            std::uint64_t moves = 0;
            RunIn(&server, [&] { moves = server.Stats().movesRelayed; });
            if (moves >= static_cast<std::uint64_t>(4 * tables)) {
                break;
            }
            QThread::msleep(50);
        }

        QThread floodThread;
        Flooder flooder;
        if (flood) {
            flooder.moveToThread(&floodThread);
            floodThread.start();
            RunIn(&flooder, [&] {
                flooder.Start(server.port, static_cast<std::uint32_t>(2 * tables + 1),
                              static_cast<std::int16_t>(tables + 1));
            });
            QThread::sleep(1); // the flood under way
        }
        QThread loginThread;
        LoginFlooder logins;
        if (crowd == Crowd::kLogins) {
            logins.moveToThread(&loginThread);
            loginThread.start();
            RunIn(&logins, [&] {
                logins.Start(server.port, 300, static_cast<std::uint32_t>(2 * tables + 2), kFloodUsers);
            });
            QThread::sleep(1);
        }
        QThread crowdThread;
        ChatCrowd chatCrowd;
        double rssBefore = 0;
        if (crowd == Crowd::kWatchers) {
            chatCrowd.moveToThread(&crowdThread);
            crowdThread.start();
            RunIn(&chatCrowd, [&] {
                chatCrowd.Start(server.port, static_cast<std::uint32_t>(2 * tables + 2), watchers, tables);
            });
            QThread::sleep(3); // the crowd logged in
            rssBefore = ResidentMib();
        }
        std::uint64_t floodBefore = 0;
        if (flood) {
            RunIn(&flooder, [&] { floodBefore = flooder.lines; });
        } else if (crowd == Crowd::kLogins) {
            RunIn(&logins, [&] { floodBefore = logins.answered; });
        }

        server::ServerStats before;
        std::int64_t cpuBefore = 0;
        RunIn(&server, [&] {
            cpuBefore = server.CpuNs();
            before = server.Stats();
            server.measuring = true;
        });
        bots.StartMeasuring();
        QThread::sleep(static_cast<unsigned long>(g_windowSeconds));
        server::ServerStats after;
        std::vector<std::int64_t> relays;
        std::int64_t cpuAfter = 0;
        const double rss = ResidentMib();
        RunIn(&server, [&] {
            cpuAfter = server.CpuNs();
            after = server.Stats();
            server.measuring = false;
            relays = server.TakeRelays();
        });
        std::uint64_t floodAfter = 0;
        if (flood) {
            RunIn(&flooder, [&] {
                floodAfter = flooder.lines;
                flooder.Stop();
            });
            floodThread.quit();
            floodThread.wait();
        }
        int crowdLeft = 0;
        if (crowd == Crowd::kWatchers) {
            RunIn(&chatCrowd, [&] {
                crowdLeft = chatCrowd.Connected();
                chatCrowd.Stop();
            });
            crowdThread.quit();
            crowdThread.wait();
            state.counters["rss_before_mib"] = rssBefore;
            state.counters["crowd_left"] = crowdLeft;
        }
        if (crowd == Crowd::kLogins) {
            RunIn(&logins, [&] {
                floodAfter = logins.answered;
                logins.Stop();
            });
            loginThread.quit();
            loginThread.wait();
        }
        int failures = 0;
        const std::vector<std::int64_t> echoes = bots.StopMeasuring(failures);
        bots.Stop();
        RunIn(&server, [&] { server.Stop(); });
        serverThread.quit();
        serverThread.wait();

        const double window = g_windowSeconds;
        state.counters["games_per_s"] =
            static_cast<double>(after.gamesFinished - before.gamesFinished) / window;
        state.counters["moves_per_s"] =
            static_cast<double>(after.movesRelayed - before.movesRelayed) / window;
        state.counters["relay_p50_us"] = Percentile(relays, 0.50);
        state.counters["relay_p99_us"] = Percentile(relays, 0.99);
        state.counters["echo_p50_us"] = Percentile(echoes, 0.50);
        state.counters["echo_p99_us"] = Percentile(echoes, 0.99);
        state.counters["bot_failures"] = failures;
        const auto moves = static_cast<double>(after.movesRelayed - before.movesRelayed);
        state.counters["server_cpu_us_per_move"] =
            moves > 0 ? static_cast<double>(cpuAfter - cpuBefore) / 1000.0 / moves : 0;
        state.counters["rss_mib"] = rss;
        if (flood) {
            state.counters["flood_lines_per_s"] = static_cast<double>(floodAfter - floodBefore) / window;
        } else if (crowd == Crowd::kLogins) {
            state.counters["logins_per_s"] = static_cast<double>(floodAfter - floodBefore) / window;
        }
    }
}

void BM_ServerLoad(benchmark::State& state) {
    RunLoad(state, static_cast<int>(state.range(0)), Crowd::kNone);
}

void BM_ServerLoadFlood(benchmark::State& state) {
    RunLoad(state, static_cast<int>(state.range(0)), state.range(1) != 0 ? Crowd::kChat : Crowd::kNone);
}

void BM_ServerLoadLoginFlood(benchmark::State& state) {
    RunLoad(state, static_cast<int>(state.range(0)), state.range(1) != 0 ? Crowd::kLogins : Crowd::kNone);
}
BENCHMARK(BM_ServerLoad)
    ->Name("ServerLoad")
    ->Apply(AtEveryTableCount);
BENCHMARK(BM_ServerLoadFlood)
    ->Name("ServerLoadFlood")
    ->Args({100, 0})
    ->Args({100, 1})
    ->Args({500, 0})
    ->Args({500, 1})
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kSecond);
void BM_ServerLoadCrowd(benchmark::State& state) {
    RunLoad(state, 20, Crowd::kWatchers, static_cast<int>(state.range(0)));
}
BENCHMARK(BM_ServerLoadCrowd)
    ->Name("ServerLoadCrowd")
    ->Arg(500)
    ->Arg(1960)
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kSecond);
BENCHMARK(BM_ServerLoadLoginFlood)
    ->Name("ServerLoadLoginFlood")
    ->Args({20, 0})
    ->Args({20, 1})
    ->Args({100, 0})
    ->Args({100, 1})
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kSecond);

} // namespace

int main(int argc, char** argv) {
    bool glib = false;
    for (int i = 1; i < argc; ++i) {
        glib = glib || std::string(argv[i]) == "--glib";
    }
    if (!glib) {
        qputenv("QT_NO_GLIB", "1"); // read when the application and each thread make their dispatcher
    }
    QCoreApplication app(argc, argv);
    std::vector<char*> rest;
    for (int i = 0; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--glib") {
            continue;
        }
        if (arg.rfind("--window_s=", 0) == 0) {
            g_windowSeconds = std::max(1, std::stoi(arg.substr(11)));
        } else if (arg.rfind("--threads=", 0) == 0) {
            g_threads = std::max(1, std::stoi(arg.substr(10)));
        } else if (arg.rfind("--budget-mib=", 0) == 0) {
            g_budgetMib = std::max(1, std::stoi(arg.substr(13)));
        } else if (arg.rfind("--move-delay-ms=", 0) == 0) {
            g_moveDelayMs = std::max(0, std::stoi(arg.substr(16)));
        } else {
            rest.push_back(argv[i]);
        }
    }
    int restCount = static_cast<int>(rest.size());
    tavlero::bench::ProcessModeOptions processMode;
    std::string modeError;
    if (!tavlero::bench::TakeProcessModeOptions(restCount, rest.data(), processMode, modeError)) {
        std::fprintf(stderr, "bench_server_load: %s\n", modeError.c_str());
        return 2;
    }
    if (processMode.processes > 0) {
        tavlero::bench::RegisterProcessMode(processMode, g_windowSeconds);
    }
    benchmark::Initialize(&restCount, rest.data());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
