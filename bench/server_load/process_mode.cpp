// Reported per run, besides what the one-process benchmark reports from outside the servers:
//   games_per_s       games stored in the shared database per second of the window
//   moves_per_s       moves the bots had echoed back per second
//   echo_p50_us/p99   from a bot sending its move until it read the move back (the servers' relay time
//                     cannot be read from outside them; this round trip holds it)
//   server_cpu_us_per_move  CPU time of all server processes in the window per echoed move
//   server_rss_mib    resident memory of the server processes together at the window's end
#include "bench/server_load/process_mode.h"

#include "bench/server_load/bot_hosting.h"
#include "bench/server_load/table_counts.h"
#include "server/user_store.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <unistd.h>
#include <vector>

namespace tavlero::bench {

namespace {

constexpr int kStartWaitMs = 30000;

// User and system CPU time of a process, in microseconds.
double ProcessCpuUs(qint64 pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    const auto close = text.rfind(')'); // the command name may hold spaces
    if (close == std::string::npos) {
        return 0;
    }
    std::istringstream fields(text.substr(close + 2));
    std::string field;
    double ticks = 0;
    for (int i = 3; i <= 15 && fields >> field; ++i) {
        if (i == 14 || i == 15) { // utime, stime
            ticks += std::stod(field);
        }
    }
    return ticks * 1e6 / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

// K server programs on free loopback ports, stopped with the object.
class ServerProcesses {
public:
    bool Start(int count, const std::string& database, std::string& error) {
        for (int i = 0; i < count; ++i) {
            auto process = std::make_unique<QProcess>();
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QStringLiteral("QT_NO_GLIB"), QStringLiteral("1"));
            env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("tavlero.*.info=false"));
            process->setProcessEnvironment(env);
            process->setStandardErrorFile(QProcess::nullDevice());
            process->start(QStringLiteral(TAVLERO_SERVER_EXE),
                           {QStringLiteral("--db"), QString::fromStdString(database),
                            QStringLiteral("--listen"), QStringLiteral("127.0.0.1:0")});
            if (!process->waitForReadyRead(kStartWaitMs)) {
                error = "server process " + std::to_string(i + 1) + " did not start";
                return false;
            }
            const QString line = QString::fromUtf8(process->readLine()).trimmed();
            ports.push_back(static_cast<quint16>(line.section(QLatin1Char(':'), -1).toUInt()));
            m_processes.push_back(std::move(process));
        }
        return true;
    }
    ~ServerProcesses() {
        for (auto& p : m_processes) {
            p->terminate();
            if (!p->waitForFinished(kStartWaitMs)) {
                p->kill();
                p->waitForFinished(kStartWaitMs);
            }
        }
    }
    double CpuUs() const {
        double sum = 0;
        for (const auto& p : m_processes) {
            sum += ProcessCpuUs(p->processId());
        }
        return sum;
    }
    double RssMib() const {
        double sum = 0;
        for (const auto& p : m_processes) {
            sum += ResidentMib(std::to_string(p->processId()));
        }
        return sum;
    }

    std::vector<quint16> ports;

private:
    std::vector<std::unique_ptr<QProcess>> m_processes;
};

void RunProcesses(benchmark::State& state, const ProcessModeOptions& options, int windowSeconds) {
    const int tables = static_cast<int>(state.range(0));
    for (auto _ : state) {
        QTemporaryDir dir;
        const std::string database = options.database.empty()
                                         ? dir.filePath(QStringLiteral("load.sqlite")).toStdString()
                                         : options.database;
        std::string error;
        auto store = server::UserStore::Open(database, &error);
        if (!store) {
            state.SkipWithError(error.c_str());
            return;
        }
        // A database of an earlier run keeps its users; only the games of this window are counted.
        for (int id = 1; id <= 2 * tables; ++id) {
            server::UserRecord user;
            user.id = static_cast<std::uint32_t>(id);
            user.username = "u" + std::to_string(id);
            user.nickname = user.username;
            store->AddUser(user, &error);
        }
        ServerProcesses servers;
        if (!servers.Start(options.processes, database, error)) {
            state.SkipWithError(error.c_str());
            return;
        }

        BotPool bots;
        for (int t = 0; t < tables; ++t) {
            // Each table on one server: table t on process t mod K.
            bots.SeatTable(t, servers.ports[static_cast<std::size_t>(t % options.processes)], 0);
        }
        // Every table under way before measuring.
        for (int i = 0; i < 200; ++i) {
            if (bots.EchoCount() >= 4 * tables) {
                break;
            }
            QThread::msleep(50);
        }

        const std::int64_t gamesBefore = store->GameCount();
        const double cpuBefore = servers.CpuUs();
        bots.StartMeasuring();
        QThread::sleep(static_cast<unsigned long>(windowSeconds));
        int failures = 0;
        const std::vector<std::int64_t> echoes = bots.StopMeasuring(failures);
        const double cpuAfter = servers.CpuUs();
        const double rss = servers.RssMib();
        const std::int64_t gamesAfter = store->GameCount();

        const double window = windowSeconds;
        const auto moves = static_cast<double>(echoes.size());
        state.counters["processes"] = options.processes;
        state.counters["games_per_s"] = static_cast<double>(gamesAfter - gamesBefore) / window;
        state.counters["moves_per_s"] = moves / window;
        state.counters["echo_p50_us"] = Percentile(echoes, 0.50);
        state.counters["echo_p99_us"] = Percentile(echoes, 0.99);
        state.counters["bot_failures"] = failures;
        state.counters["server_cpu_us_per_move"] = moves > 0 ? (cpuAfter - cpuBefore) / moves : 0;
        state.counters["server_rss_mib"] = rss;
    }
}

} // namespace

bool TakeProcessModeOptions(int& argc, char** argv, ProcessModeOptions& options, std::string& error) {
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const auto value = [&](const char* name) -> const char* {
            const std::string prefix = std::string(name) + "=";
            if (arg.rfind(prefix, 0) == 0) {
                return argv[i] + prefix.size();
            }
            if (arg == name && i + 1 < argc) {
                return argv[++i];
            }
            return nullptr;
        };
        if (const char* k = value("--processes")) {
            char* end = nullptr;
            const long count = std::strtol(k, &end, 10);
            if (end == k || *end != '\0' || count < 1 || count > 64) {
                error = "--processes takes a number from 1 to 64";
                return false;
            }
            options.processes = static_cast<int>(count);
        } else if (const char* db = value("--db")) {
            options.database = db;
        } else {
            argv[kept++] = argv[i];
        }
    }
    argc = kept;
    if (!options.database.empty() && options.processes == 0) {
        error = "--db is for the mode of several server processes: give --processes K too";
        return false;
    }
    return true;
}

void RegisterProcessMode(const ProcessModeOptions& options, int windowSeconds) {
    benchmark::RegisterBenchmark(
        "ServerLoadProcesses",
        [options, windowSeconds](benchmark::State& state) { RunProcesses(state, options, windowSeconds); })
        ->Apply(AtEveryTableCount);
}

} // namespace tavlero::bench
