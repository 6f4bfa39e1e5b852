// The program's timers run on the real event loop; these checks wait for an expiry but never measure it.
#include "platform/qt_timers.h"
#include "tests/support/qt_app.h"

#include <QEventLoop>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>

namespace tavlero::platform {
namespace {

class Window final : public TimerReceiver {
public:
    explicit Window(QEventLoop* loop = nullptr) : m_loop(loop) {}
    void onTimer(int id) override {
        ++fired;
        lastId = id;
        if (m_loop != nullptr) {
            m_loop->quit();
        }
    }
    int fired = 0;
    int lastId = 0;

private:
    QEventLoop* m_loop;
};

// Runs the loop until a window quits it; the guard only keeps a broken timer from hanging the test.
void RunUntilQuit(QEventLoop& loop) {
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, &loop, &QEventLoop::quit);
    guard.start(10000);
    loop.exec();
}

TEST(QtTimers, RepeatsUntilStoppedAndReportsItsState) {
    test::EnsureQtApp();
    QtTimers timers;
    QEventLoop loop;
    Window w(&loop);
    timers.start(w, 6, 1);
    EXPECT_TRUE(timers.isActive(w, 6));
    EXPECT_EQ(timers.interval(w, 6), 1);
    EXPECT_FALSE(timers.isActive(w, 7));
    RunUntilQuit(loop);
    RunUntilQuit(loop);
    EXPECT_EQ(w.fired, 2);
    EXPECT_EQ(w.lastId, 6);
    timers.stop(w, 6);
    EXPECT_FALSE(timers.isActive(w, 6));
    EXPECT_EQ(timers.interval(w, 6), -1);
}

TEST(QtTimers, AWindowThatIsGoneIsNotCalled) {
    test::EnsureQtApp();
    QtTimers timers;
    QEventLoop loop;
    auto gone = std::make_unique<Window>();
    Window witness(&loop);
    timers.start(*gone, 1, 1);
    gone.reset();
    timers.start(witness, 1, 5);
    RunUntilQuit(loop); // the dead window's expiries come and go first without a call
    EXPECT_EQ(witness.fired, 1);
    EXPECT_EQ(timers.held(), 1u) << "the gone window's timer is let go at its expiry";
}

// A window that stops its own timer while handling it, as an animation does on its last frame.
class OneShot final : public TimerReceiver {
public:
    OneShot(QtTimers& timers, QEventLoop& loop) : m_timers(timers), m_loop(loop) {}
    void onTimer(int id) override {
        ++fired;
        m_timers.stop(*this, id);
        m_loop.quit();
    }
    int fired = 0;

private:
    QtTimers& m_timers;
    QEventLoop& m_loop;
};

TEST(QtTimers, StoppedTimersAreLetGo) {
    test::EnsureQtApp();
    QtTimers timers;
    for (int i = 0; i < 100; ++i) {
        Window w;
        timers.start(w, 1, 1000);
        timers.start(w, 2, 1000);
        timers.stop(w, 1);
        timers.stop(w, 2);
    }
    EXPECT_EQ(timers.held(), 0u);

    QEventLoop loop;
    OneShot once(timers, loop);
    Window witness(&loop);
    timers.start(once, 1, 1);
    RunUntilQuit(loop);
    EXPECT_EQ(timers.held(), 0u);
    timers.start(witness, 1, 5);
    RunUntilQuit(loop); // the event loop deletes the timer stopped during its expiry
    EXPECT_EQ(once.fired, 1);
    EXPECT_EQ(witness.fired, 1);
}

} // namespace
} // namespace tavlero::platform
