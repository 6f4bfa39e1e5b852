// Work kept for after the first frame runs once a window has painted, in a later turn of the event loop
// than the paint, or when no window paints in time; work given afterwards runs at the next turn.

#include "shell/app/after_first_frame.h"
#include "tests/support/test_table.h"

#include <QCoreApplication>
#include <QWidget>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace tavlero::test {
namespace {

// A window that notes its paints in the log the work writes to.
class Window final : public QWidget {
public:
    explicit Window(std::vector<std::string>& log) : m_log(log) { resize(40, 30); }

protected:
    void paintEvent(QPaintEvent*) override { m_log.push_back("paint"); }

private:
    std::vector<std::string>& m_log;
};

class AfterFirstFrameTest : public ::testing::Test {
protected:
    void Drain() {
        for (int i = 0; i < 5; ++i) {
            QCoreApplication::processEvents();
        }
    }

    TestTable table;
    std::vector<std::string> log;
};

TEST_F(AfterFirstFrameTest, WorkRunsAfterTheFirstPaintAndLaterWorkAtTheNextTurn) {
    AfterFirstFrame after(*QCoreApplication::instance(), table.clock());
    after.Run([this] { log.push_back("bus"); });
    after.Run([this] { log.push_back("actions"); });
    Drain();
    EXPECT_TRUE(log.empty()); // nothing painted yet

    Window window(log);
    window.show();
    Drain();
    EXPECT_EQ(log, (std::vector<std::string>{"paint", "bus", "actions"}));
    EXPECT_TRUE(after.FrameShown());

    after.Run([this] { log.push_back("late"); });
    EXPECT_EQ(log.back(), "actions");
    Drain();
    EXPECT_EQ(log.back(), "late");
    // The fallback is over: nothing runs twice.
    table.clock().advance(5000);
    Drain();
    EXPECT_EQ(log.size(), 4u);
}

TEST_F(AfterFirstFrameTest, WithoutAPaintTheWorkRunsWhenTheTimeIsUp) {
    AfterFirstFrame after(*QCoreApplication::instance(), table.clock(), 2000);
    after.Run([this] { log.push_back("bus"); });
    table.clock().advance(1999);
    Drain();
    EXPECT_TRUE(log.empty());
    table.clock().advance(1);
    EXPECT_EQ(log, std::vector<std::string>{"bus"});
}

} // namespace
} // namespace tavlero::test
