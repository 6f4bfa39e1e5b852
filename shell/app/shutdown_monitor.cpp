/*
 * Each release that brings the count to 0 arms one timer, and its tick looks at the count again;
 * Lock can therefore leave a running timer alone.
 */
#include "shell/app/shutdown_monitor.h"

namespace tavlero {

ShutdownMonitor::ShutdownMonitor(platform::Timers& timers, std::function<void()> quit)
    : m_timers(timers), m_quit(std::move(quit)) {}

ShutdownMonitor::~ShutdownMonitor() {
    m_timers.stop(*this, kTimerId);
}

void ShutdownMonitor::Lock() {
    ++m_count;
}

void ShutdownMonitor::Unlock() {
    if (m_count == 0) {
        return;
    }
    if (--m_count == 0) {
        // Every drop to 0 starts the quiet period over.
        m_timers.start(*this, kTimerId, kQuietMs);
    }
}

bool ShutdownMonitor::Waiting() const {
    return m_timers.isActive(*this, kTimerId);
}

void ShutdownMonitor::onTimer(int id) {
    if (id != kTimerId) {
        return;
    }
    // Stopped before m_quit runs, so one quiet period asks to quit once.
    m_timers.stop(*this, kTimerId);
    if (m_count == 0 && m_quit) {
        m_quit();
    }
}

} // namespace tavlero
