/*
 * Runs the windows' numbered timers, one repeating QTimer for each window and id, until they are
 * stopped. Each entry also holds a token from its window: fire() calls the window only while that
 * token has not expired, and drops the entry otherwise. A timer can be removed from within its own
 * timeout, so m_firing names the one being delivered.
 */
#include "platform/qt_timers.h"

#include <algorithm>

namespace tavlero::platform {

QtTimers::~QtTimers() = default;

void QtTimers::start(TimerReceiver& window, int id, int ms) {
    const Key key{&window, id};
    Entry& entry = m_entries[key];
    if (!entry.timer) {
        entry.timer = std::make_unique<QTimer>();
        entry.timer->setTimerType(Qt::PreciseTimer);
        QObject::connect(entry.timer.get(), &QTimer::timeout, [this, key] { fire(key); });
    }
    // A new window may live at the address of one that is gone: the entry now belongs to the new one.
    entry.token = window.timerToken();
    entry.window = &window;
    // A zero or negative interval becomes 1 ms.
    entry.timer->start(std::max(ms, 1));
}

void QtTimers::stop(TimerReceiver& window, int id) {
    auto it = m_entries.find(Key{&window, id});
    if (it != m_entries.end()) {
        remove(it);
    }
}

void QtTimers::remove(std::map<Key, Entry>::iterator it) {
    std::unique_ptr<QTimer> timer = std::move(it->second.timer);
    m_entries.erase(it);
    timer->stop();
    if (timer.get() == m_firing) {
        timer.release()->deleteLater(); // its timeout signal is still being delivered
    }
}

const QtTimers::Entry* QtTimers::live(const TimerReceiver& window, int id) const {
    auto it = m_entries.find(Key{&window, id});
    if (it == m_entries.end() || !it->second.timer->isActive()) {
        return nullptr;
    }
    // Comparing the tokens keeps a new window at a reused address from seeing its predecessor's
    // timer as its own.
    if (it->second.token.expired() || it->second.token.lock() != window.timerToken().lock()) {
        return nullptr;
    }
    return &it->second;
}

bool QtTimers::isActive(const TimerReceiver& window, int id) const {
    return live(window, id) != nullptr;
}

int QtTimers::interval(const TimerReceiver& window, int id) const {
    const Entry* entry = live(window, id);
    return entry != nullptr ? entry->timer->interval() : -1;
}

void QtTimers::fire(const Key& key) {
    auto it = m_entries.find(key);
    if (it == m_entries.end()) {
        return;
    }
    // onTimer may run a nested event loop in which another timer fires, so the outer value is put
    // back afterwards.
    const QTimer* const previous = m_firing;
    m_firing = it->second.timer.get();
    if (it->second.token.expired()) {
        remove(it); // the window is gone
    } else {
        // onTimer may stop this timer and erase the entry, so the iterator must not be used after
        // this call.
        it->second.window->onTimer(key.second);
    }
    m_firing = previous;
}

} // namespace tavlero::platform
