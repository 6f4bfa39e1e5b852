#pragma once
// What both load modes share: the bots' threads and hosts, the latency percentiles, the memory figure.

#include "bot/bot_client.h"

#include <QMetaObject>
#include <QObject>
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

} // namespace tavlero::bench
