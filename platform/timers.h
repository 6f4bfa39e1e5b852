#pragma once
// Window timers with fixed ids: start(window, id, ms) runs window.onTimer(id) every ms milliseconds until
// stop(window, id). Starting a running timer restarts it with the new period. A window that is destroyed
// stops receiving its timers; nothing needs to stop them first.

#include <memory>

namespace tavlero::platform {

class TimerReceiver {
public:
    virtual void onTimer(int id) = 0;

    // Expires when the receiver is destroyed; timer services keep it to know the window is gone.
    std::weak_ptr<const void> timerToken() const { return m_token; }

protected:
    TimerReceiver() = default;
    // A copy is another window with timers of its own.
    TimerReceiver(const TimerReceiver&) : m_token(std::make_shared<char>(0)) {}
    TimerReceiver& operator=(const TimerReceiver&) { return *this; }
    ~TimerReceiver() = default;

private:
    std::shared_ptr<const char> m_token = std::make_shared<char>(0);
};

class Timers {
public:
    Timers() = default;
    Timers(const Timers&) = delete;
    Timers& operator=(const Timers&) = delete;
    virtual ~Timers() = default;

    // Starts or restarts the timer; periods below 1 ms are taken as 1 ms.
    virtual void start(TimerReceiver& window, int id, int ms) = 0;
    // Stopping a timer that does not run does nothing.
    virtual void stop(TimerReceiver& window, int id) = 0;
    virtual bool isActive(const TimerReceiver& window, int id) const = 0;
    // The period of a running timer, -1 when it does not run.
    virtual int interval(const TimerReceiver& window, int id) const = 0;
};

} // namespace tavlero::platform
