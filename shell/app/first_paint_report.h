#pragma once
// Tells when the program first showed a painted window, for the start-up benchmark. Asked for with the
// environment variable TAVLERO_FIRST_PAINT: once the first paint event has been handled (and the window's
// picture handed to the window system, in the same turn of the event loop), standard error gets the line
// "first-paint NS", NS the CLOCK_MONOTONIC time in nanoseconds. Without the variable it does nothing.

#include <QObject>
#include <memory>

namespace tavlero {

class FirstPaintReport final : public QObject {
public:
    // nullptr unless the environment asks for the report.
    static std::unique_ptr<FirstPaintReport> InstallIfAsked(QObject& application);

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit FirstPaintReport(QObject& application);

    QObject& m_application;
    bool m_seen = false;
};

} // namespace tavlero
