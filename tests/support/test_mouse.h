#pragma once
// Mouse events for widgets in tests, with a pointing device of the test's own (Qt's fallback device
// would be made on the fly and outlive the device registry at program exit); a click also delivers the
// messages the widget posted.

#include "platform/messages.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPointingDevice>

namespace tavlero::test {

class TestMouse {
public:
    TestMouse()
        : m_device("test mouse", 4711, QInputDevice::DeviceType::Mouse,
                   QPointingDevice::PointerType::Generic, QInputDevice::Capability::Position, 1, 3) {}

    void Move(QWidget& w, QPointF at = {5, 5}) { Send(w, QEvent::MouseMove, at, Qt::NoButton, Qt::NoButton); }
    // A move with the left button held.
    void Drag(QWidget& w, QPointF at) { Send(w, QEvent::MouseMove, at, Qt::NoButton, Qt::LeftButton); }
    void Press(QWidget& w, QPointF at = {5, 5}) {
        Send(w, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
    }
    void Release(QWidget& w, QPointF at = {5, 5}) {
        Send(w, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
    }
    // The second press of a double click (after Press and Release), then its release.
    void DoubleClick(QWidget& w, QPointF at = {5, 5}) {
        Press(w, at);
        Release(w, at);
        Send(w, QEvent::MouseButtonDblClick, at, Qt::LeftButton, Qt::LeftButton);
        Release(w, at);
    }
    // Press and release, then the messages the button posted to its window.
    void Click(QWidget& w, QPointF at = {5, 5}) {
        Press(w, at);
        Release(w, at);
        platform::drainMessages();
    }
    static void Leave(QWidget& w) {
        QEvent e(QEvent::Leave);
        QApplication::sendEvent(&w, &e);
    }

private:
    void Send(QWidget& w, QEvent::Type type, QPointF at, Qt::MouseButton button, Qt::MouseButtons buttons) {
        QMouseEvent e(type, at, w.mapToGlobal(at), button, buttons, Qt::NoModifier, &m_device);
        QApplication::sendEvent(&w, &e);
    }

    QPointingDevice m_device;
};

} // namespace tavlero::test
