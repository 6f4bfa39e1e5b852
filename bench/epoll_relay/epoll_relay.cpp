// The anchor of the server load benchmark: a bare relay on epoll carrying the traffic of N tables of
// move-playing pairs, with nothing of a game server in it (no login, no rules, no clocks). Each move is
// a client's 69-byte frame (the size of a move message from a client) answered by a 52-byte frame (the
// size of the server's relay of it) to both connections of the table, the sender included; output is
// gathered per connection and written once per turn of the relay's loop. The
// side to move answers its opponent's relayed move after --reply-ms (uniform 0..2x), standing in for the
// bots' thinking, so the relay can be run at the move rate the game server reached.
//   bench_epoll_relay [--tables N] [--window_s S] [--reply-ms MS] [--client-threads K]
// Prints moves_per_s, relay_cpu_us_per_move (CPU time of the relay thread per move in the window) and
// echo p50/p99 (from a client's send until it read its move back).
#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <memory>
#include <pthread.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <queue>
#include <random>
#include <string>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

constexpr std::size_t kUpFrame = 69;
constexpr std::size_t kDownFrame = 52;

std::int64_t Now(clockid_t clock = CLOCK_MONOTONIC) {
    timespec t{};
    clock_gettime(clock, &t);
    return static_cast<std::int64_t>(t.tv_sec) * 1000000000LL + t.tv_nsec;
}

void NoDelay(int fd) {
    const int one = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
}

void NonBlocking(int fd) {
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
}

// ---- the relay --------------------------------------------------------------------------------------

struct RelayConn {
    int fd = -1;
    int partner = -1; // index of the other seat's connection
    std::vector<char> in;
    std::vector<char> out;
    bool dirty = false;
};

class Relay {
public:
    explicit Relay(int listenFd) : m_listen(listenFd) {}

    void Run(std::atomic<bool>& stop) {
        const int ep = epoll_create1(0);
        epoll_event ev{};
        ev.events = EPOLLIN;
        ev.data.u64 = UINT64_MAX;
        epoll_ctl(ep, EPOLL_CTL_ADD, m_listen, &ev);
        std::vector<epoll_event> events(1024);
        std::vector<std::size_t> dirty;
        while (!stop.load(std::memory_order_relaxed)) {
            const int n = epoll_wait(ep, events.data(), static_cast<int>(events.size()), 50);
            for (int i = 0; i < n; ++i) {
                const std::uint64_t key = events[static_cast<std::size_t>(i)].data.u64;
                if (key == UINT64_MAX) {
                    Accept(ep);
                    continue;
                }
                Read(static_cast<std::size_t>(key), dirty);
            }
            for (const std::size_t index : dirty) {
                RelayConn& c = m_conns[index];
                c.dirty = false;
                std::size_t done = 0;
                while (done < c.out.size()) {
                    const ssize_t w = write(c.fd, c.out.data() + done, c.out.size() - done);
                    if (w <= 0) {
                        break; // loopback with small frames: a full buffer does not happen here
                    }
                    done += static_cast<std::size_t>(w);
                }
                c.out.erase(c.out.begin(), c.out.begin() + static_cast<std::ptrdiff_t>(done));
            }
            dirty.clear();
        }
        close(ep);
    }

    std::atomic<std::uint64_t> moves{0};

private:
    void Accept(int ep) {
        for (;;) {
            const int fd = accept4(m_listen, nullptr, nullptr, SOCK_NONBLOCK);
            if (fd < 0) {
                return;
            }
            NoDelay(fd);
            // Seats come in pairs: connection 2t and 2t+1 are table t.
            const std::size_t index = m_conns.size();
            m_conns.push_back(RelayConn{fd, static_cast<int>(index ^ 1U), {}, {}, false});
            epoll_event ev{};
            ev.events = EPOLLIN;
            ev.data.u64 = index;
            epoll_ctl(ep, EPOLL_CTL_ADD, fd, &ev);
        }
    }

    void Read(std::size_t index, std::vector<std::size_t>& dirty) {
        RelayConn& c = m_conns[index];
        char buffer[16384];
        const ssize_t r = read(c.fd, buffer, sizeof buffer);
        if (r <= 0) {
            return;
        }
        c.in.insert(c.in.end(), buffer, buffer + r);
        std::size_t at = 0;
        while (c.in.size() - at >= kUpFrame) {
            char down[kDownFrame];
            std::memcpy(down, c.in.data() + at, kDownFrame); // the stamp travels in the first bytes
            for (const std::size_t to : {index, static_cast<std::size_t>(c.partner)}) {
                if (to >= m_conns.size()) {
                    continue;
                }
                RelayConn& target = m_conns[to];
                target.out.insert(target.out.end(), down, down + kDownFrame);
                if (!target.dirty) {
                    target.dirty = true;
                    dirty.push_back(to);
                }
            }
            moves.fetch_add(1, std::memory_order_relaxed);
            at += kUpFrame;
        }
        c.in.erase(c.in.begin(), c.in.begin() + static_cast<std::ptrdiff_t>(at));
    }

    int m_listen;
    std::vector<RelayConn> m_conns;
};

// ---- the clients ------------------------------------------------------------------------------------

struct Seat {
    int fd = -1;
    std::size_t table = 0;
    int seat = 0;
    std::vector<char> in;
};

struct Due {
    std::int64_t at;
    std::size_t seat; // index in the thread's seats
    bool operator>(const Due& other) const { return at > other.at; }
};

class ClientThread {
public:
    ClientThread(std::vector<Seat> seats, int replyMs, unsigned seed)
        : m_seats(std::move(seats)), m_replyNs(static_cast<std::int64_t>(replyMs) * 1000000LL), m_random(seed) {}

    void Run(std::atomic<bool>& stop, std::atomic<bool>& measuring) {
        const int ep = epoll_create1(0);
        for (std::size_t i = 0; i < m_seats.size(); ++i) {
            epoll_event ev{};
            ev.events = EPOLLIN;
            ev.data.u64 = i;
            epoll_ctl(ep, EPOLL_CTL_ADD, m_seats[i].fd, &ev);
            if (m_seats[i].seat == 0) {
                m_due.push(Due{Now(), i}); // seat 0 opens every table
            }
        }
        std::vector<epoll_event> events(512);
        while (!stop.load(std::memory_order_relaxed)) {
            const std::int64_t now = Now();
            while (!m_due.empty() && m_due.top().at <= now) {
                SendMove(m_due.top().seat);
                m_due.pop();
            }
            int timeout = 50;
            if (!m_due.empty()) {
                timeout = static_cast<int>(std::clamp<std::int64_t>((m_due.top().at - now) / 1000000LL, 0, 50));
            }
            const int n = epoll_wait(ep, events.data(), static_cast<int>(events.size()), timeout);
            for (int i = 0; i < n; ++i) {
                Read(static_cast<std::size_t>(events[static_cast<std::size_t>(i)].data.u64), measuring);
            }
        }
        close(ep);
    }

    std::vector<std::int64_t> echoes;

private:
    void SendMove(std::size_t index) {
        char frame[kUpFrame] = {};
        const std::int64_t stamp = Now();
        std::memcpy(frame, &stamp, sizeof stamp);
        frame[8] = static_cast<char>(m_seats[index].seat);
        [[maybe_unused]] const ssize_t w = write(m_seats[index].fd, frame, sizeof frame);
    }

    void Read(std::size_t index, std::atomic<bool>& measuring) {
        Seat& s = m_seats[index];
        char buffer[16384];
        const ssize_t r = read(s.fd, buffer, sizeof buffer);
        if (r <= 0) {
            return;
        }
        s.in.insert(s.in.end(), buffer, buffer + r);
        std::size_t at = 0;
        for (; s.in.size() - at >= kDownFrame; at += kDownFrame) {
            std::int64_t stamp = 0;
            std::memcpy(&stamp, s.in.data() + at, sizeof stamp);
            const int mover = s.in[at + 8];
            if (mover == s.seat) {
                if (measuring.load(std::memory_order_relaxed)) {
                    echoes.push_back(Now() - stamp);
                }
            } else {
                // The opponent moved: answer after thinking.
                std::uniform_int_distribution<std::int64_t> think(0, 2 * m_replyNs);
                m_due.push(Due{Now() + think(m_random), index});
            }
        }
        s.in.erase(s.in.begin(), s.in.begin() + static_cast<std::ptrdiff_t>(at));
    }

    std::vector<Seat> m_seats;
    std::int64_t m_replyNs;
    std::mt19937_64 m_random;
    std::priority_queue<Due, std::vector<Due>, std::greater<>> m_due;
};

double Percentile(std::vector<std::int64_t> values, double p) {
    if (values.empty()) {
        return 0;
    }
    const auto k = static_cast<std::size_t>(p * static_cast<double>(values.size() - 1));
    std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(k), values.end());
    return static_cast<double>(values[k]) / 1000.0;
}

} // namespace

int main(int argc, char** argv) {
    int tables = 1000;
    int windowS = 10;
    int replyMs = 20;
    int clientThreads = 6;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string arg = argv[i];
        const int value = std::atoi(argv[i + 1]);
        if (arg == "--tables") {
            tables = std::max(1, value);
        } else if (arg == "--window_s") {
            windowS = std::max(1, value);
        } else if (arg == "--reply-ms") {
            replyMs = std::max(0, value);
        } else if (arg == "--client-threads") {
            clientThreads = std::max(1, value);
        } else {
            std::fprintf(stderr, "unknown option %s\n", argv[i]);
            return 2;
        }
    }

    const int listenFd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (bind(listenFd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(listenFd, 4096) != 0 ||
        getsockname(listenFd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        std::perror("listen");
        return 1;
    }

    Relay relay(listenFd);
    std::atomic<bool> stopRelay{false};
    std::thread relayThread([&] { relay.Run(stopRelay); });

    // Connections in seat order, so the relay pairs them; blocking connects, one at a time.
    std::vector<std::vector<Seat>> perThread(static_cast<std::size_t>(clientThreads));
    for (int t = 0; t < tables; ++t) {
        for (int seat = 0; seat < 2; ++seat) {
            const int fd = socket(AF_INET, SOCK_STREAM, 0);
            if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
                std::perror("connect");
                return 1;
            }
            NoDelay(fd);
            NonBlocking(fd);
            perThread[static_cast<std::size_t>(t % clientThreads)].push_back(
                Seat{fd, static_cast<std::size_t>(t), seat, {}});
            // Wait until the relay has taken this one, so the order holds.
            usleep(t < 64 ? 200 : 20);
        }
    }

    std::atomic<bool> stopClients{false};
    std::atomic<bool> measuring{false};
    std::vector<std::unique_ptr<ClientThread>> clients;
    std::vector<std::thread> threads;
    for (int i = 0; i < clientThreads; ++i) {
        clients.push_back(std::make_unique<ClientThread>(std::move(perThread[static_cast<std::size_t>(i)]),
                                                         replyMs, static_cast<unsigned>(i + 1)));
    }
    for (auto& client : clients) {
        threads.emplace_back([&client, &stopClients, &measuring] { client->Run(stopClients, measuring); });
    }
    std::this_thread::sleep_for(std::chrono::seconds(2)); // every table under way

    clockid_t relayClock{};
    pthread_getcpuclockid(relayThread.native_handle(), &relayClock);
    const std::uint64_t movesBefore = relay.moves.load();
    const std::int64_t cpuBefore = Now(relayClock);
    measuring = true;
    std::this_thread::sleep_for(std::chrono::seconds(windowS));
    measuring = false;
    const std::int64_t cpuAfter = Now(relayClock);
    const std::uint64_t movesAfter = relay.moves.load();

    stopClients = true;
    for (auto& thread : threads) {
        thread.join();
    }
    stopRelay = true;
    relayThread.join();

    std::vector<std::int64_t> echoes;
    for (auto& client : clients) {
        echoes.insert(echoes.end(), client->echoes.begin(), client->echoes.end());
    }
    const auto moves = static_cast<double>(movesAfter - movesBefore);
    std::printf("tables %d  moves_per_s %.0f  relay_cpu_us_per_move %.2f  echo_p50_us %.0f  echo_p99_us %.0f\n",
                tables, moves / windowS, moves > 0 ? static_cast<double>(cpuAfter - cpuBefore) / 1000.0 / moves : 0,
                Percentile(echoes, 0.5), Percentile(echoes, 0.99));
    return 0;
}
