/*
 * Carries messages through Qt's event queue as one custom event type. postMessage wraps the
 * message in an event and hands it to Qt; the window's event() passes it to deliverMessage, which
 * calls the receiver. drainMessages pushes the queue by hand and stops on the count that the
 * events keep through their constructor and destructor.
 */
#include "platform/messages.h"

#include <QCoreApplication>
#include <utility>

namespace tavlero::platform {

namespace {

// A plain int without locking, so events must be created and destroyed on one thread.
int g_pending = 0;

// Counted from posting until it is delivered or dropped, so a drain knows when the queue is empty.
class MessageEvent final : public QEvent {
public:
    explicit MessageEvent(Message message) : QEvent(messageEventType()), m_message(std::move(message)) {
        ++g_pending;
    }
    ~MessageEvent() override { --g_pending; }
    const Message& message() const { return m_message; }

private:
    Message m_message;
};

} // namespace

QEvent::Type messageEventType() {
    // registerEventType gives a new number on each call, so the first one is kept for posting and
    // recognising alike.
    static const QEvent::Type type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

void postMessage(QObject* window, int id, WParam wParam, LParam lParam) {
    postMessage(window, Message{id, wParam, lParam, {}});
}

void postMessage(QObject* window, Message message) {
    if (window == nullptr) {
        return;
    }
    QCoreApplication::postEvent(window, new MessageEvent(std::move(message))); // Qt owns posted events
}

bool deliverMessage(QEvent* event, MessageReceiver& receiver) {
    if (event == nullptr || event->type() != messageEventType()) {
        return false;
    }
    // The receiver gets a reference into the event, which Qt deletes after delivery; what must
    // last longer has to be copied.
    receiver.onMessage(static_cast<const MessageEvent*>(event)->message());
    return true;
}

int pendingMessages() {
    return g_pending;
}

bool drainMessages(int maxRounds) {
    for (int round = 0; round < maxRounds; ++round) {
        if (g_pending <= 0) {
            return true;
        }
        QCoreApplication::sendPostedEvents(nullptr, messageEventType());
    }
    // Reached when the rounds are used up; the last one may still have emptied the queue.
    return g_pending <= 0;
}

} // namespace tavlero::platform
