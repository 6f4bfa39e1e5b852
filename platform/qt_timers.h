#pragma once
// Window timers on QTimer, for the program. Runs on the thread that starts them, from its event loop.

#include "platform/timers.h"

#include <QTimer>
#include <map>
#include <memory>
#include <utility>

namespace tavlero::platform {

class QtTimers final : public Timers {
public:
    QtTimers() = default;
    ~QtTimers() override;

    void start(TimerReceiver& window, int id, int ms) override;
    void stop(TimerReceiver& window, int id) override;
    bool isActive(const TimerReceiver& window, int id) const override;
    int interval(const TimerReceiver& window, int id) const override;

private:
    struct Entry {
        std::weak_ptr<const void> token;
        TimerReceiver* window = nullptr;
        std::unique_ptr<QTimer> timer;
    };
    using Key = std::pair<const TimerReceiver*, int>;

    const Entry* live(const TimerReceiver& window, int id) const;
    void fire(const Key& key);

    // QTimer objects are kept once made and only stopped: a window may stop or restart the very timer
    // whose expiry it is handling.
    std::map<Key, Entry> m_entries;
};

} // namespace tavlero::platform
