#pragma once
// Virtual time for tests: the clock and the window timers at once. Time moves only in advance(ms), which
// fires the due timers in the order of their due times (timers due at the same moment in the order they
// were started) and delivers every posted message before the first timer, between two timers and at the
// end. A timer started or stopped by a handler takes effect from the moment of that handler.

#include "platform/clock.h"
#include "platform/timers.h"

#include <cstdint>
#include <map>
#include <memory>
#include <utility>

namespace tavlero::test {

class VirtualClock final : public platform::Clock, public platform::Timers {
public:
    // Local time starts at 2024-03-01 10:00:00 unless set.
    VirtualClock();

    // Moves time forward by ms (0 just delivers the pending messages).
    void advance(std::int64_t ms);
    // Milliseconds of virtual time since the clock was made.
    std::int64_t now() const { return m_now; }
    void setLocalTime(const QDateTime& at);

    // The number of timer expiries delivered so far, for every window.
    std::int64_t firedCount() const { return m_fired; }

    std::int64_t tickCount() const override { return m_now; }
    QDateTime localTime() const override;

    void start(platform::TimerReceiver& window, int id, int ms) override;
    void stop(platform::TimerReceiver& window, int id) override;
    bool isActive(const platform::TimerReceiver& window, int id) const override;
    int interval(const platform::TimerReceiver& window, int id) const override;

private:
    struct Timer {
        std::weak_ptr<const void> token;
        platform::TimerReceiver* window = nullptr;
        int period = 0;
        std::int64_t due = 0;
        std::uint64_t order = 0; // when it was last started, to break ties
        bool active = false;
    };
    using Key = std::pair<const platform::TimerReceiver*, int>;

    const Timer* live(const platform::TimerReceiver& window, int id) const;
    // The live timer due first, at or before `until`; nullptr when none is.
    Timer* nextDue(std::int64_t until, Key* key);

    std::map<Key, Timer> m_timers;
    std::int64_t m_now = 0;
    std::uint64_t m_order = 0;
    std::int64_t m_fired = 0;
    QDateTime m_start;
};

} // namespace tavlero::test
