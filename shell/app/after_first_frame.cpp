#include "shell/app/after_first_frame.h"

#include <QEvent>

namespace tavlero {

AfterFirstFrame::AfterFirstFrame(QObject& application, platform::Timers& timers, int latestMs)
    : m_application(application), m_timers(timers) {
    m_application.installEventFilter(this);
    m_timers.start(*this, kTimerId, latestMs);
}

AfterFirstFrame::~AfterFirstFrame() {
    m_timers.stop(*this, kTimerId);
    if (!m_painted) {
        m_application.removeEventFilter(this);
    }
}

void AfterFirstFrame::Run(std::function<void()> work) {
    m_waiting.push_back(std::move(work));
    if (m_shown) {
        QMetaObject::invokeMethod(this, [this] { RunWaiting(); }, Qt::QueuedConnection);
    }
}

bool AfterFirstFrame::eventFilter(QObject* watched, QEvent* event) {
    if (!m_painted && event->type() == QEvent::Paint && watched->isWidgetType()) {
        m_painted = true;
        m_application.removeEventFilter(this);
        // Two hops: the first runs beside what this turn queued (the rest of the frame), the second
        // after all of it.
        QMetaObject::invokeMethod(
            this, [this] { QMetaObject::invokeMethod(this, [this] { FrameOut(); }, Qt::QueuedConnection); },
            Qt::QueuedConnection);
    }
    return false;
}

void AfterFirstFrame::onTimer(int id) {
    if (id == kTimerId) {
        FrameOut();
    }
}

void AfterFirstFrame::FrameOut() {
    m_timers.stop(*this, kTimerId);
    if (m_shown) {
        return;
    }
    m_shown = true;
    RunWaiting();
}

void AfterFirstFrame::RunWaiting() {
    // Work may give more work; that runs in a later turn.
    std::vector<std::function<void()>> now;
    now.swap(m_waiting);
    for (auto& work : now) {
        work();
    }
}

} // namespace tavlero
