// Start-up of the table window against a Qt Widgets hello window: both programs are started RUNS times,
// one after the other in turn, with TAVLERO_FIRST_PAINT set. The time to first paint is the program's own
// "first-paint NS" (CLOCK_MONOTONIC) less the moment just before it was spawned; the resident memory is
// VmRSS from /proc a short while after that first paint (--rss-delay-ms, default 300). The processor
// time is what all the program's threads had run when its report arrived (/proc schedstat, in ns): a
// steadier figure than the wall time, which includes the waits on the display server. Medians.
//   bench_first_paint [--runs N] [--rss-delay-ms MS] HELLO_PROGRAM [ARGS...] -- TABLE_PROGRAM [ARGS...]
// The environment is handed on as it is (QT_QPA_PLATFORM, HOME and the like are the caller's to set).
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fstream>
#include <optional>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

struct Sample {
    double paintMs = 0;
    double cpuMs = 0;
    long rssKib = 0;
};

long long MonotonicNs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

long ResidentKib(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0) {
            return std::atol(line.c_str() + 6);
        }
    }
    return -1;
}

// The processor time all threads of the process have run so far.
double CpuMs(pid_t pid) {
    const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    DIR* dir = opendir(tasks.c_str());
    if (dir == nullptr) {
        return -1;
    }
    long long ns = 0;
    while (const dirent* entry = readdir(dir)) {
        if (entry->d_name[0] == '.') {
            continue;
        }
        std::ifstream stat(tasks + "/" + entry->d_name + "/schedstat");
        long long onCpu = 0;
        if (stat >> onCpu) {
            ns += onCpu;
        }
    }
    closedir(dir);
    return static_cast<double>(ns) / 1e6;
}

// Reads the child's standard error until the report line; anything else it writes is passed on.
std::optional<long long> AwaitReport(int fd, int timeoutMs) {
    std::string buffer;
    const long long deadline = MonotonicNs() + static_cast<long long>(timeoutMs) * 1000000LL;
    for (;;) {
        const long long left = (deadline - MonotonicNs()) / 1000000LL;
        if (left <= 0) {
            return std::nullopt;
        }
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, static_cast<int>(left)) <= 0) {
            continue;
        }
        char chunk[4096];
        const ssize_t n = read(fd, chunk, sizeof chunk);
        if (n <= 0) {
            return std::nullopt; // the program ended without painting
        }
        buffer.append(chunk, static_cast<std::size_t>(n));
        std::size_t end;
        while ((end = buffer.find('\n')) != std::string::npos) {
            const std::string line = buffer.substr(0, end);
            buffer.erase(0, end + 1);
            if (line.rfind("first-paint ", 0) == 0) {
                return std::atoll(line.c_str() + 12);
            }
            std::fprintf(stderr, "  | %s\n", line.c_str());
        }
    }
}

std::optional<Sample> RunOnce(const std::vector<char*>& argv, int rssDelayMs) {
    int pipeFds[2];
    if (pipe(pipeFds) != 0) {
        return std::nullopt;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDERR_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    posix_spawn_file_actions_addclose(&actions, pipeFds[1]);
    pid_t pid = 0;
    const long long started = MonotonicNs();
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipeFds[1]);
    if (spawned != 0) {
        std::fprintf(stderr, "cannot start %s: %s\n", argv[0], std::strerror(spawned));
        close(pipeFds[0]);
        return std::nullopt;
    }
    std::optional<Sample> sample;
    if (const auto painted = AwaitReport(pipeFds[0], 20000)) {
        sample = Sample{static_cast<double>(*painted - started) / 1e6, CpuMs(pid), 0};
        usleep(static_cast<useconds_t>(rssDelayMs) * 1000);
        sample->rssKib = ResidentKib(pid);
    } else {
        std::fprintf(stderr, "%s reported no first paint\n", argv[0]);
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    close(pipeFds[0]);
    return sample;
}

template <class T> T Median(std::vector<T> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? T{} : values[values.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
    int runs = 15;
    int rssDelayMs = 300;
    std::vector<char*> hello;
    std::vector<char*> table;
    int i = 1;
    for (; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--runs" && i + 1 < argc) {
            runs = std::max(1, std::atoi(argv[++i]));
        } else if (arg == "--rss-delay-ms" && i + 1 < argc) {
            rssDelayMs = std::max(0, std::atoi(argv[++i]));
        } else if (arg == "--") {
            ++i;
            break;
        } else {
            hello.push_back(argv[i]);
        }
    }
    for (; i < argc; ++i) {
        table.push_back(argv[i]);
    }
    if (hello.empty() || table.empty()) {
        std::fprintf(stderr,
                     "usage: bench_first_paint [--runs N] [--rss-delay-ms MS] HELLO [ARGS...] -- TABLE [ARGS...]\n");
        return 2;
    }
    hello.push_back(nullptr);
    table.push_back(nullptr);
    setenv("TAVLERO_FIRST_PAINT", "1", 1);

    std::vector<double> paint[2];
    std::vector<double> cpu[2];
    std::vector<long> rss[2];
    for (int run = 0; run < runs; ++run) {
        for (int which = 0; which < 2; ++which) {
            const auto sample = RunOnce(which == 0 ? hello : table, rssDelayMs);
            if (!sample) {
                return 1;
            }
            paint[which].push_back(sample->paintMs);
            cpu[which].push_back(sample->cpuMs);
            rss[which].push_back(sample->rssKib);
        }
    }
    const double helloMs = Median(paint[0]);
    const double tableMs = Median(paint[1]);
    const double helloCpu = Median(cpu[0]);
    const double tableCpu = Median(cpu[1]);
    const long helloKib = Median(rss[0]);
    const long tableKib = Median(rss[1]);
    std::printf("runs %d, medians; RSS %d ms after the first paint\n", runs, rssDelayMs);
    std::printf("%-14s %16s %10s %8s\n", "program", "first_paint_ms", "rss_kib", "cpu_ms");
    std::printf("%-14s %16.1f %10ld %8.1f\n", "hello window", helloMs, helloKib, helloCpu);
    std::printf("%-14s %16.1f %10ld %8.1f\n", "table window", tableMs, tableKib, tableCpu);
    std::printf("%-14s %16.2f %10.2f %8.2f\n", "ratio", tableMs / helloMs,
                static_cast<double>(tableKib) / static_cast<double>(helloKib), tableCpu / helloCpu);
    return 0;
}
