/*
 * Keeps the server's time in two forms, a raw clock with its stalls taken out and a virtual one
 * moved by hand, each calling the one handler it was given.
 */
#include "server/server_clock.h"

#include <algorithm>

namespace tavlero::server {

namespace {
constexpr int kTickMs = 1000;
} // namespace

QtServerClock::QtServerClock(std::function<std::int64_t()> monotonicMs) : m_monotonic(std::move(monotonicMs)) {
    m_elapsed.start();
    if (!m_monotonic) {
        m_monotonic = [this] { return m_elapsed.elapsed(); };
    }
    m_lastRawMs = m_monotonic();
    m_timer.setInterval(kTickMs);
    QObject::connect(&m_timer, &QTimer::timeout, [this] {
        if (m_onTick) {
            m_onTick();
        }
    });
}

std::int64_t QtServerClock::NowMs() const {
    const std::int64_t raw = m_monotonic();
    // A gap of 5000 ms adds 4000 to the stalled time, so NowMs moves on by 1000; a gap of exactly
    // 3000 still counts in full.
    const std::int64_t gap = raw - m_lastRawMs;
    if (gap > kStallMs) {
        m_stalledMs += gap - kTickMs; // the tick the loop would have seen counts as running
    }
    // A raw reading that goes back is held at the last one, so time never runs backwards.
    m_lastRawMs = std::max(raw, m_lastRawMs);
    return m_lastRawMs - m_stalledMs;
}

void QtServerClock::SetTicker(std::function<void()> onTick) {
    m_onTick = std::move(onTick);
    if (m_onTick) {
        m_timer.start();
    } else {
        m_timer.stop();
    }
}

void ManualServerClock::Advance(std::int64_t ms) {
    const std::int64_t until = m_now + (ms > 0 ? ms : 0);
    // Every whole second on the way gets its tick, at that very moment.
    std::int64_t next = (m_now / kTickMs + 1) * kTickMs;
    // From 500, Advance(1600) ticks at 1000 and 2000 and ends at 2100.
    while (next <= until) {
        m_now = next;
        if (m_onTick) {
            m_onTick();
        }
        next += kTickMs;
    }
    m_now = until;
}

} // namespace tavlero::server
