#pragma once
// Ends the program a while after the last lobby let go of the table's automation object. The lobby's
// connections are counted; when the count drops to 0 the monitor waits 5 seconds, starting over
// whenever the count drops to 0 again meanwhile, and asks the program to quit when the count is still 0
// then. A lobby that comes back in time keeps the program running.
//
// It runs on the window timer of the start-up thread rather than on a thread of its own: the count and
// the quit request stay on one thread and need no lock.

#include "platform/timers.h"

#include <functional>

namespace tavlero {

class ShutdownMonitor final : public platform::TimerReceiver {
public:
    static constexpr int kTimerId = 1;
    static constexpr int kQuietMs = 5000;

    ShutdownMonitor(platform::Timers& timers, std::function<void()> quit);
    ~ShutdownMonitor();
    ShutdownMonitor(const ShutdownMonitor&) = delete;
    ShutdownMonitor& operator=(const ShutdownMonitor&) = delete;

    // A lobby connection took (Lock) or released (Unlock) the object. Unlock below 0 is ignored.
    void Lock();
    void Unlock();
    int LockCount() const { return m_count; }
    bool Waiting() const;

    void onTimer(int id) override;

private:
    platform::Timers& m_timers;
    std::function<void()> m_quit;
    int m_count = 0;
};

} // namespace tavlero
