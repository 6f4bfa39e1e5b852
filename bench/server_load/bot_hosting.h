#pragma once
// What both load modes share: the bots' threads and hosts, the latency percentiles, the memory figure.

#include "bot/bot_client.h"

#include <QMetaObject>
#include <QObject>
#include <QThread>
#include <algorithm>
#include <cstdint>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace tavlero::bench {

inline constexpr int kBotThreads = 6;
inline constexpr int kBotDepth = 2; // the bots' search is not what is measured

template <class F> void RunIn(QObject* context, F&& f) {
    QMetaObject::invokeMethod(context, std::forward<F>(f), Qt::BlockingQueuedConnection);
}

// The p-th fraction of the values, in microseconds (the values are nanoseconds).
inline double Percentile(std::vector<std::int64_t> values, double p) {
    if (values.empty()) {
        return 0;
    }
    const auto k = static_cast<std::size_t>(p * static_cast<double>(values.size() - 1));
    std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(k), values.end());
    return static_cast<double>(values[k]) / 1000.0;
}

// Resident memory of a process ("self" or its number), in MiB.
inline double ResidentMib(const std::string& process = "self") {
    std::ifstream status(std::string("/proc/").append(process).append("/status"));
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0) {
            return std::stod(line.substr(6)) / 1024.0;
        }
    }
    return 0;
}

// The bots of one thread, with their round trips while measuring.
class BotHost : public QObject {
public:
    void Add(const bot::BotOptions& options) {
        auto client = std::make_unique<bot::BotClient>(options);
        client->OnEcho([this](std::int64_t ns) {
            ++echoCount;
            if (measuring) {
                echoes.push_back(ns);
            }
        });
        client->OnFinished([this](int code) { failures += code != 0 ? 1 : 0; });
        client->Start();
        bots.push_back(std::move(client));
    }

    std::vector<std::unique_ptr<bot::BotClient>> bots;
    bool measuring = false;
    std::int64_t echoCount = 0;
    std::vector<std::int64_t> echoes;
    int failures = 0;
};

// The bots of every table, spread over kBotThreads threads; they stop with the pool.
class BotPool {
public:
    BotPool() {
        for (int i = 0; i < kBotThreads; ++i) {
            m_threads.push_back(std::make_unique<QThread>());
            m_hosts.push_back(std::make_unique<BotHost>());
            m_hosts.back()->moveToThread(m_threads.back().get());
            m_threads.back()->start();
        }
    }
    ~BotPool() { Stop(); }
    // The bots hang up and their threads end.
    void Stop() {
        for (auto& host : m_hosts) {
            BotHost* h = host.get();
            RunIn(h, [h] { h->bots.clear(); });
        }
        for (auto& thread : m_threads) {
            thread->quit();
            thread->wait();
        }
        m_hosts.clear();
        m_threads.clear();
    }
    BotPool(const BotPool&) = delete;
    BotPool& operator=(const BotPool&) = delete;

    // The two bots of table `t` (from 0) on the server at `port`: users 2t+1 and 2t+2, playing for ever.
    void SeatTable(int t, quint16 port, int moveDelayMs) {
        for (std::int16_t seat = 0; seat < 2; ++seat) {
            bot::BotOptions options;
            options.port = port;
            options.userId = static_cast<std::uint32_t>(2 * t + seat + 1);
            options.table = static_cast<std::int16_t>(t + 1);
            options.seat = seat;
            options.games = 0;
            options.seed = static_cast<std::uint64_t>(2 * t + seat + 1);
            options.depth = kBotDepth;
            options.hashMegabytes = 1;
            options.moveDelayMs = moveDelayMs;
            BotHost* host = m_hosts[static_cast<std::size_t>((2 * t + seat) % kBotThreads)].get();
            RunIn(host, [host, options] { host->Add(options); });
        }
    }

    std::int64_t EchoCount() {
        std::int64_t echoed = 0;
        for (auto& host : m_hosts) {
            BotHost* h = host.get();
            RunIn(h, [&] { echoed += h->echoCount; });
        }
        return echoed;
    }

    void StartMeasuring() {
        for (auto& host : m_hosts) {
            BotHost* h = host.get();
            RunIn(h, [h] { h->measuring = true; });
        }
    }

    // Ends the measurement: the round trips it took and the bots that failed.
    std::vector<std::int64_t> StopMeasuring(int& failures) {
        std::vector<std::int64_t> echoes;
        failures = 0;
        for (auto& host : m_hosts) {
            BotHost* h = host.get();
            RunIn(h, [&] {
                h->measuring = false;
                echoes.insert(echoes.end(), h->echoes.begin(), h->echoes.end());
                failures += h->failures;
            });
        }
        return echoes;
    }

private:
    std::vector<std::unique_ptr<QThread>> m_threads;
    std::vector<std::unique_ptr<BotHost>> m_hosts;
};

} // namespace tavlero::bench
