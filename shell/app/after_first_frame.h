#pragma once
// Work the program's first frame does not need, kept until that frame is on the screen: it runs in the
// turn of the event loop after the one in which the first widget painted (so after the window's picture
// was handed to the window system), or when `latestMs` have passed without a paint. Work given once the
// frame is out runs in the next turn.

#include "platform/timers.h"

#include <QObject>
#include <functional>
#include <vector>

namespace tavlero {

class AfterFirstFrame final : public QObject, public platform::TimerReceiver {
public:
    static constexpr int kTimerId = 1;

    AfterFirstFrame(QObject& application, platform::Timers& timers, int latestMs = 2000);
    ~AfterFirstFrame() override;

    void Run(std::function<void()> work);
    bool FrameShown() const { return m_shown; }

    bool eventFilter(QObject* watched, QEvent* event) override;
    void onTimer(int id) override;

private:
    void FrameOut();
    void RunWaiting();

    QObject& m_application;
    platform::Timers& m_timers;
    bool m_painted = false;
    bool m_shown = false;
    std::vector<std::function<void()>> m_waiting;
};

} // namespace tavlero
