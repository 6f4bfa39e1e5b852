/*
 * Checks that a posted message waits in a queue until a drain hands it to its window as a Qt
 * event, in posting order. The windows record what arrives and can post again from inside
 * delivery, which builds the chained and endless cases. The queue is shared between tests, so the
 * fixture drains it before each one.
 */
#include "platform/messages.h"
#include "tests/support/qt_app.h"

#include <QObject>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace tavlero::platform {
namespace {

class Window : public QObject, public MessageReceiver {
public:
    std::vector<Message> received;
    std::function<void(const Message&)> react;

    // Events that deliverMessage does not take must still reach QObject, which handles its own.
    bool event(QEvent* e) override { return deliverMessage(e, *this) || QObject::event(e); }
    void onMessage(const Message& m) override {
        received.push_back(m);
        if (react) {
            react(m);
        }
    }
};

class Messages : public ::testing::Test {
protected:
    void SetUp() override {
        test::EnsureQtApp();
        // Leftovers from an earlier test would upset the pendingMessages counts.
        drainMessages();
    }
};

TEST_F(Messages, PostingQueuesAndDrainDeliversInOrder) {
    Window w;
    postMessage(&w, WM_SERVER_MESSAGE, 7, -3);
    postMessage(&w, WM_CLOSE);
    EXPECT_TRUE(w.received.empty()); // nothing runs inside postMessage
    EXPECT_EQ(pendingMessages(), 2);
    ASSERT_TRUE(drainMessages());
    ASSERT_EQ(w.received.size(), 2u);
    EXPECT_EQ(w.received[0].id, WM_SERVER_MESSAGE);
    EXPECT_EQ(w.received[0].wParam, 7u);
    EXPECT_EQ(w.received[0].lParam, -3);
    EXPECT_EQ(w.received[1].id, WM_CLOSE);
    EXPECT_EQ(pendingMessages(), 0);
}

TEST_F(Messages, MessagesPostedWhileDeliveringAreDeliveredByTheSameDrain) {
    Window a;
    Window b;
    a.react = [&](const Message& m) {
        // Ends the chain: a gets 0, b 1, a 2, b 3, and a's 4 fails the test, so nothing more is
        // posted.
        if (m.wParam < 3) {
            postMessage(&b, 1, m.wParam + 1);
        }
    };
    b.react = [&](const Message& m) { postMessage(&a, 1, m.wParam + 1); };
    postMessage(&a, 1, 0);
    ASSERT_TRUE(drainMessages());
    ASSERT_EQ(a.received.size(), 3u); // 0, 2, 4
    EXPECT_EQ(a.received.back().wParam, 4u);
    ASSERT_EQ(b.received.size(), 2u); // 1, 3
}

TEST_F(Messages, EndlessPingPongMakesTheDrainGiveUp) {
    Window a;
    a.react = [&](const Message&) { postMessage(&a, 1); };
    postMessage(&a, 1);
    EXPECT_FALSE(drainMessages(50));
    // The drain that gave up leaves a message queued; without the reaction its delivery posts no
    // successor, so the next drain can finish.
    a.react = nullptr;
    EXPECT_TRUE(drainMessages());
}

TEST_F(Messages, PayloadIsFreedWhenTheWindowGoesAwayFirst) {
    auto envelope = std::make_shared<int>(42);
    std::weak_ptr<int> watch = envelope;
    {
        Window w;
        // Moving the pointer leaves the queued message as sole owner, so an expired watch proves
        // the payload was freed.
        postMessage(&w, Message{WM_SERVER_MESSAGE, 0, 0, std::move(envelope)});
    }
    EXPECT_TRUE(watch.expired());
    EXPECT_EQ(pendingMessages(), 0);
}

TEST_F(Messages, PayloadReachesTheWindowAndANullWindowDropsTheMessage) {
    Window w;
    postMessage(nullptr, WM_CLOSE);
    postMessage(&w, Message{WM_SERVER_MESSAGE, 0, 0, std::make_shared<int>(5)});
    ASSERT_TRUE(drainMessages());
    ASSERT_EQ(w.received.size(), 1u);
    // The pointer form of any_cast gives null on a type mismatch instead of throwing.
    const auto* p = std::any_cast<std::shared_ptr<int>>(&w.received[0].payload);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(**p, 5);
}

} // namespace
} // namespace tavlero::platform
