#pragma once
// Window timers on QTimer, for the program. Runs on the thread that starts them, from its event loop.

#include "platform/timers.h"

#include <QTimer>
#include <cstddef>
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

    // How many timers are held: running ones, and those of windows gone since their last expiry.
    std::size_t held() const { return m_entries.size(); }

private:
    struct Entry {
        std::weak_ptr<const void> token;
        TimerReceiver* window = nullptr;
        std::unique_ptr<QTimer> timer;
    };
    using Key = std::pair<const TimerReceiver*, int>;

    const Entry* live(const TimerReceiver& window, int id) const;
    void fire(const Key& key);
    void remove(std::map<Key, Entry>::iterator it);

    // A stopped timer is let go at once, so that windows which start and stop timers all their life
    // (animated buttons, the study's automatic play) leave nothing behind. The one whose expiry is being
    // handled is deleted by the event loop afterwards: a window may stop it from its own onTimer.
    std::map<Key, Entry> m_entries;
    const QTimer* m_firing = nullptr;
};

} // namespace tavlero::platform
