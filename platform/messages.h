#pragma once
// Posted window messages. A message is a queued Qt event to a window; the window hands it to its
// MessageReceiver side from event(). Posting never runs the receiver at once: it runs when the event loop
// (or a test's drain) gets to it, after whatever posted it has finished.

#include <QEvent>
#include <QObject>
#include <any>
#include <cstdint>

namespace tavlero::platform {

inline constexpr int WM_CLOSE = 0x0010;
inline constexpr int WM_SERVER_MESSAGE = 1223;

using WParam = std::uintptr_t;
using LParam = std::intptr_t;

struct Message {
    int id = 0;
    WParam wParam = 0;
    LParam lParam = 0;
    // Data that travels with the message and is destroyed with it, also when the window goes away before
    // the message is delivered (for example a std::shared_ptr to a reference-counted envelope).
    std::any payload;
};

class MessageReceiver {
public:
    virtual void onMessage(const Message& message) = 0;

protected:
    ~MessageReceiver() = default;
};

// The event type of posted messages.
QEvent::Type messageEventType();

// Queues the message for the window. A null window drops it. A window destroyed before delivery drops its
// pending messages (and their payloads).
void postMessage(QObject* window, int id, WParam wParam = 0, LParam lParam = 0);
void postMessage(QObject* window, Message message);

// For a window's event(): delivers a posted message to the receiver and returns true; returns false for
// any other event, which the window passes on to its base class.
//   bool event(QEvent* e) override { return platform::deliverMessage(e, *this) || QWidget::event(e); }
bool deliverMessage(QEvent* event, MessageReceiver& receiver);

// Messages posted and not yet delivered or dropped.
int pendingMessages();

// Delivers every pending message, and the messages those post in turn, until none is left. Gives up after
// maxRounds rounds of delivery (two windows posting to each other forever) and returns false then.
bool drainMessages(int maxRounds = 10000);

} // namespace tavlero::platform
