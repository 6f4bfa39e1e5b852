/*
 * Exercises a clock whose time moves when a test advances it, so timers and posted messages run
 * without real waiting. Test windows append their ticks and messages to a shared log with the
 * virtual time, so one comparison checks order and moment together. Within one advance, due timers
 * fire one at a time and posted messages are delivered between them. Handlers may start or stop
 * timers, or destroy another window, during that run.
 */
#include "platform/messages.h"
#include "tests/support/virtual_clock.h"

#include <QObject>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace tavlero::test {
namespace {

// A window with timers and messages that writes what reaches it into a shared log.
class Window : public QObject, public platform::TimerReceiver, public platform::MessageReceiver {
public:
    // The log and the clock are held by reference and must outlive the window.
    Window(std::string name, std::vector<std::string>& log, VirtualClock& clock)
        : m_name(std::move(name)), m_log(log), m_clock(clock) {}

    std::function<void(int)> onTick;

    // Posted messages arrive as Qt events: deliverMessage gets the first look and leads to
    // onMessage, and what it does not take goes on to QObject.
    bool event(QEvent* e) override { return platform::deliverMessage(e, *this) || QObject::event(e); }
    void onTimer(int id) override {
        // Logged before onTick runs, so the entry stands ahead of whatever the handler causes.
        m_log.push_back(m_name + ".timer" + std::to_string(id) + "@" + std::to_string(m_clock.now()));
        if (onTick) {
            onTick(id);
        }
    }
    void onMessage(const platform::Message& m) override {
        m_log.push_back(m_name + ".msg" + std::to_string(m.id) + "@" + std::to_string(m_clock.now()));
    }

private:
    std::string m_name;
    std::vector<std::string>& m_log;
    VirtualClock& m_clock;
};

class VirtualClockTest : public ::testing::Test {
protected:
    // Fixture members, so they outlive the windows that the tests create as locals.
    VirtualClock clock;
    std::vector<std::string> log;
};

TEST_F(VirtualClockTest, TimersFireInDueOrderAndRepeat) {
    Window a("a", log, clock);
    Window b("b", log, clock);
    clock.start(a, 3, 300);
    clock.start(b, 7, 200);
    // Due together with b's timer 7 but started later, so it fires after it; at 600 all three are due
    // and fire in the order they were started.
    clock.start(a, 6, 200);
    // The next expiries after 600 would be at 800 and 900, so the last 50 ms only move the clock.
    clock.advance(650);
    EXPECT_EQ(log,
              (std::vector<std::string>{"b.timer7@200", "a.timer6@200", "a.timer3@300", "b.timer7@400",
                                        "a.timer6@400", "a.timer3@600", "b.timer7@600", "a.timer6@600"}));
    EXPECT_EQ(clock.now(), 650);
    EXPECT_EQ(clock.tickCount(), 650);
}

TEST_F(VirtualClockTest, MessagesPostedByATimerArriveBeforeTheNextTimer) {
    Window a("a", log, clock);
    Window b("b", log, clock);
    a.onTick = [&](int) { platform::postMessage(&b, 1223); };
    clock.start(a, 1, 100);
    clock.start(b, 2, 100);
    platform::postMessage(&a, 16); // already pending: delivered before time moves
    clock.advance(100);
    EXPECT_EQ(log, (std::vector<std::string>{"a.msg16@0", "a.timer1@100", "b.msg1223@100", "b.timer2@100"}));
}

TEST_F(VirtualClockTest, HandlersRestartAndStopTimersFromTheirOwnMoment) {
    Window a("a", log, clock);
    int ticks = 0;
    a.onTick = [&](int id) {
        // The first tick, at 45000, restarts the timer with 5000, so the second comes at 50000 and
        // stops it. If the restart counted from the end of the advance, 100000, the second entry
        // would be missing.
        if (id == 7 && ++ticks == 1) {
            clock.start(a, 7, 5000); // after a failed attempt the watchdog comes back sooner
        } else if (id == 7) {
            clock.stop(a, 7);
        }
    };
    clock.start(a, 7, 45000);
    EXPECT_EQ(clock.interval(a, 7), 45000);
    clock.advance(100000);
    EXPECT_EQ(log, (std::vector<std::string>{"a.timer7@45000", "a.timer7@50000"}));
    EXPECT_FALSE(clock.isActive(a, 7));
    // A timer that is not running reports the interval -1.
    EXPECT_EQ(clock.interval(a, 7), -1);
}

TEST_F(VirtualClockTest, StartingARunningTimerRestartsItsPeriod) {
    Window a("a", log, clock);
    clock.start(a, 3, 30000);
    clock.advance(20000);
    // The restart at 20000 moves the expiry from 30000 to 50000: at 49999 the log is still empty,
    // and one more millisecond fires it.
    clock.start(a, 3, 30000); // every message sent puts the keep-alive off again
    clock.advance(29999);
    EXPECT_TRUE(log.empty());
    clock.advance(1);
    EXPECT_EQ(log, (std::vector<std::string>{"a.timer3@50000"}));
}

TEST_F(VirtualClockTest, ADestroyedWindowGetsNoTimersAndANewOneAtItsPlaceStartsClean) {
    auto a = std::make_unique<Window>("a", log, clock);
    Window b("b", log, clock);
    clock.start(*a, 1, 10);
    // The tick at 5 destroys the other window before its own timer is due at 10. Later ticks reset
    // an empty pointer, which does nothing.
    b.onTick = [&](int) { a.reset(); }; // one window closes another between expiries
    clock.start(b, 1, 5);
    clock.advance(20);
    EXPECT_EQ(log, (std::vector<std::string>{"b.timer1@5", "b.timer1@10", "b.timer1@15", "b.timer1@20"}));
    b.onTick = nullptr;
    clock.stop(b, 1);
    Window c("c", log, clock);
    EXPECT_FALSE(clock.isActive(c, 1));
}

TEST_F(VirtualClockTest, LocalTimeMovesWithVirtualTime) {
    clock.setLocalTime(QDateTime(QDate(2024, 5, 6), QTime(23, 59, 59)));
    // 1.5 seconds after 23:59:59 is 00:00:00.500 on the next day, so the date has to roll over
    // too.
    clock.advance(1500);
    EXPECT_EQ(clock.localTime(), QDateTime(QDate(2024, 5, 7), QTime(0, 0, 0, 500)));
}

} // namespace
} // namespace tavlero::test
