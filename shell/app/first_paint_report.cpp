/*
 * Watches the application's events until the first widget paint, then takes itself off and queues
 * one line for standard error. The caller must keep the returned object until then, because the
 * queued call is dropped when it is destroyed.
 */
#include "shell/app/first_paint_report.h"

#include <QEvent>
#include <cstdio>
#include <ctime>

namespace tavlero {

std::unique_ptr<FirstPaintReport> FirstPaintReport::InstallIfAsked(QObject& application) {
    if (qEnvironmentVariableIsEmpty("TAVLERO_FIRST_PAINT")) {
        return nullptr;
    }
    // The constructor is private, so make_unique could not call it.
    return std::unique_ptr<FirstPaintReport>(new FirstPaintReport(application));
}

FirstPaintReport::FirstPaintReport(QObject& application) : m_application(application) {
    m_application.installEventFilter(this);
}

bool FirstPaintReport::eventFilter(QObject* watched, QEvent* event) {
    if (!m_seen && event->type() == QEvent::Paint && watched->isWidgetType()) {
        m_seen = true;
        m_application.removeEventFilter(this);
        // Queued: it runs once the whole window has painted and been flushed.
        QMetaObject::invokeMethod(
            this,
            [] {
                timespec now{};
                clock_gettime(CLOCK_MONOTONIC, &now);
                // 5 seconds and 20 nanoseconds print as 5000000020.
                std::fprintf(stderr, "first-paint %lld\n",
                             static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
                std::fflush(stderr);
            },
            Qt::QueuedConnection);
    }
    // False passes the event on; true would keep the paint from its widget.
    return false;
}

} // namespace tavlero
