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
    entry.timer->start(std::max(ms, 1));
}

void QtTimers::stop(TimerReceiver& window, int id) {
    auto it = m_entries.find(Key{&window, id});
    if (it != m_entries.end() && it->second.timer) {
        it->second.timer->stop();
    }
}

const QtTimers::Entry* QtTimers::live(const TimerReceiver& window, int id) const {
    auto it = m_entries.find(Key{&window, id});
    if (it == m_entries.end() || !it->second.timer || !it->second.timer->isActive()) {
        return nullptr;
    }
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
    if (it->second.token.expired()) {
        it->second.timer->stop(); // the window is gone
        return;
    }
    it->second.window->onTimer(key.second);
}

} // namespace tavlero::platform
