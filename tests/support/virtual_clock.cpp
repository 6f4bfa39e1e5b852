/*
 * Keeps the timers in a map by window and id, and moves a millisecond counter from one due time to
 * the next. advance() takes the earliest timer from nextDue(), reschedules it, calls its window
 * and drains the posted messages, until nothing is due by the target time. Local time is a start
 * moment plus that counter.
 */
#include "tests/support/virtual_clock.h"

#include "platform/messages.h"
#include "tests/support/qt_app.h"

#include <algorithm>
#include <stdexcept>

namespace tavlero::test {

namespace {
void Drain() {
    if (!platform::drainMessages()) {
        throw std::runtime_error("posted messages keep posting messages; the drain gave up");
    }
}
} // namespace

VirtualClock::VirtualClock() : m_start(QDate(2024, 3, 1), QTime(10, 0, 0)) {
    EnsureQtApp();
}

void VirtualClock::setLocalTime(const QDateTime& at) {
    // The time already passed is taken off, so localTime() gives `at` right now, even after an
    // advance.
    m_start = at.addMSecs(-m_now);
}

QDateTime VirtualClock::localTime() const {
    return m_start.addMSecs(m_now);
}

void VirtualClock::advance(std::int64_t ms) {
    const std::int64_t until = m_now + std::max<std::int64_t>(ms, 0);
    Drain();
    Key key;
    // The search starts afresh each round, since a handler may start or stop timers. A timer of
    // 100 ms started at 0 fires at 100 and 200 in advance(250) and is then due at 300.
    while (Timer* timer = nextDue(until, &key)) {
        m_now = timer->due;
        // Scheduled before the handler runs, so a restart or stop inside it wins.
        timer->due += timer->period;
        ++m_fired;
        timer->window->onTimer(key.second);
        Drain();
    }
    m_now = until;
    Drain();
}

VirtualClock::Timer* VirtualClock::nextDue(std::int64_t until, Key* key) {
    Timer* best = nullptr;
    for (auto it = m_timers.begin(); it != m_timers.end();) {
        Timer& t = it->second;
        if (t.token.expired()) {
            it = m_timers.erase(it); // the window is gone
            continue;
        }
        if (t.active && t.due <= until &&
            (best == nullptr || t.due < best->due || (t.due == best->due && t.order < best->order))) {
            best = &t;
            *key = it->first;
        }
        ++it;
    }
    return best;
}

void VirtualClock::start(platform::TimerReceiver& window, int id, int ms) {
    Timer& t = m_timers[Key{&window, id}];
    t.token = window.timerToken();
    t.window = &window;
    // A period of 0 would never move the due time on, and advance() would not end.
    t.period = std::max(ms, 1);
    t.due = m_now + t.period;
    t.order = ++m_order;
    t.active = true;
}

void VirtualClock::stop(platform::TimerReceiver& window, int id) {
    auto it = m_timers.find(Key{&window, id});
    if (it != m_timers.end()) {
        it->second.active = false;
    }
}

const VirtualClock::Timer* VirtualClock::live(const platform::TimerReceiver& window, int id) const {
    auto it = m_timers.find(Key{&window, id});
    // A new window may get the address of a destroyed one and so match its key; comparing the
    // tokens tells the two apart.
    if (it == m_timers.end() || !it->second.active || it->second.token.expired() ||
        it->second.token.lock() != window.timerToken().lock()) {
        return nullptr;
    }
    return &it->second;
}

bool VirtualClock::isActive(const platform::TimerReceiver& window, int id) const {
    return live(window, id) != nullptr;
}

int VirtualClock::interval(const platform::TimerReceiver& window, int id) const {
    const Timer* t = live(window, id);
    return t != nullptr ? t->period : -1;
}

} // namespace tavlero::test
