#pragma once
// The server's sense of time. Everything that waits (the silence limit, the grace given to a dropped
// player, the pace of magic actions) reads NowMs and is checked from one tick handler, so a test can run
// the server on a clock that moves only when told.

#include <QElapsedTimer>
#include <QTimer>
#include <cstdint>
#include <functional>

namespace tavlero::server {

class ServerClock {
public:
    ServerClock() = default;
    ServerClock(const ServerClock&) = delete;
    ServerClock& operator=(const ServerClock&) = delete;
    virtual ~ServerClock() = default;

    // Milliseconds from an arbitrary start; only differences mean anything.
    virtual std::int64_t NowMs() const = 0;
    // The handler runs about once a second. One handler at a time; an empty one stops the ticks.
    virtual void SetTicker(std::function<void()> onTick) = 0;
    // The time the server was not running (stopped, or one turn of its loop held far too long), in all
    // since the start: NowMs leaves it out, so that nobody's clock runs while the server's does not.
    virtual std::int64_t StalledMs() const { return 0; }
};

// Real time: a monotonic elapsed timer and a one-second QTimer on the thread that sets the ticker.
// The loop sees the clock at least once a second (the tick); a longer gap between two readings is the
// server's own stall, and all of it beyond one tick is left out of NowMs.
class QtServerClock final : public ServerClock {
public:
    // A gap between two readings longer than this is a stall.
    static constexpr std::int64_t kStallMs = 3000;

    // `monotonicMs`: the raw clock (a test's own); by default the system's monotonic clock.
    explicit QtServerClock(std::function<std::int64_t()> monotonicMs = {});
    std::int64_t NowMs() const override;
    void SetTicker(std::function<void()> onTick) override;
    std::int64_t StalledMs() const override { return m_stalledMs; }

private:
    std::function<std::int64_t()> m_monotonic;
    QElapsedTimer m_elapsed;
    QTimer m_timer;
    std::function<void()> m_onTick;
    // Read from const NowMs: each reading notices a stall since the one before.
    mutable std::int64_t m_lastRawMs = 0;
    mutable std::int64_t m_stalledMs = 0;
};

// Virtual time: moves only in Advance, which runs the ticker once for every whole second it passes.
class ManualServerClock final : public ServerClock {
public:
    std::int64_t NowMs() const override { return m_now; }
    void SetTicker(std::function<void()> onTick) override { m_onTick = std::move(onTick); }

    void Advance(std::int64_t ms);

private:
    std::int64_t m_now = 0;
    std::function<void()> m_onTick;
};

} // namespace tavlero::server
