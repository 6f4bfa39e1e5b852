// The program ends 5 seconds after the last lobby connection let go, unless a lobby comes back.

#include "shell/app/shutdown_monitor.h"
#include "tests/support/test_table.h"

#include <gtest/gtest.h>

namespace tavlero::test {
namespace {

class ShutdownMonitorTest : public ::testing::Test {
protected:
    TestTable table;
    int quits = 0;
    ShutdownMonitor monitor{table.clock(), [this] { ++quits; }};
};

TEST_F(ShutdownMonitorTest, EndsFiveSecondsAfterTheLastRelease) {
    monitor.Lock();
    monitor.Lock();
    monitor.Unlock();
    table.clock().advance(10000);
    EXPECT_EQ(quits, 0); // one lobby still holds the object

    monitor.Unlock();
    table.clock().advance(4999);
    EXPECT_EQ(quits, 0);
    table.clock().advance(1);
    EXPECT_EQ(quits, 1);
    table.clock().advance(20000);
    EXPECT_EQ(quits, 1); // asked once
}

TEST_F(ShutdownMonitorTest, ALobbyThatComesBackInTimeKeepsItRunning) {
    monitor.Lock();
    monitor.Unlock();
    table.clock().advance(3000);
    monitor.Lock();
    table.clock().advance(10000);
    EXPECT_EQ(quits, 0);
    EXPECT_FALSE(monitor.Waiting());

    // Dropping to 0 again starts the quiet period over.
    monitor.Unlock();
    table.clock().advance(3000);
    monitor.Lock();
    monitor.Unlock();
    table.clock().advance(3000);
    EXPECT_EQ(quits, 0);
    table.clock().advance(2000);
    EXPECT_EQ(quits, 1);
}

TEST_F(ShutdownMonitorTest, NothingEndsBeforeAnyLobbyCame) {
    monitor.Unlock(); // a release without a hold is ignored
    EXPECT_EQ(monitor.LockCount(), 0);
    table.clock().advance(60000);
    EXPECT_EQ(quits, 0);
}

} // namespace
} // namespace tavlero::test
