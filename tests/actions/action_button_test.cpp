/*
 * Checks the button animation against a hand-driven clock: how many frames a play request runs,
 * when the timer stops and how often a repaint is asked for. Each test writes a small GIF of plain
 * colours, loads it and advances the clock in steps of the frame time, so a pixel's colour tells
 * which frame is showing.
 */
#include "actions/action_button.h"
#include "gif_writer.h" // the artwork generator's, from resources/actionart
#include "tests/support/qt_app.h"
#include "tests/support/test_table.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace tavlero {
namespace {

// Frames of one colour each, 100 ms apiece.
QString Animation(const QTemporaryDir& folder, const std::vector<QColor>& colours) {
    std::vector<QImage> frames;
    for (const QColor& c : colours) {
        QImage frame(38, 38, QImage::Format_ARGB32);
        frame.fill(c);
        frames.push_back(frame);
    }
    const QString path = folder.path() + "/button.gif";
    // GIF delays count hundredths of a second, so 10 makes 100 ms. EXPECT is used because ASSERT
    // cannot stand in a function that returns a value.
    EXPECT_TRUE(art::WriteGif(path, frames, 10));
    return path;
}

class ActionButtonTest : public ::testing::Test {
protected:
    ActionButtonTest() { test::EnsureQtApp(); }
    bool TimerRuns() { return env.clock().isActive(button, ActionButtonAnimation::kFrameTimer); }

    test::TestTable env;
    QTemporaryDir folder;
    int repaints = 0;
    // Declared last because it uses the clock and the repaint counter, and so is destroyed before
    // them.
    ActionButtonAnimation button{env.clock(), [this] { ++repaints; }};
};

TEST_F(ActionButtonTest, PlaysItsPassesFrameByFrameAndThenRestsWithoutATimer) {
    ASSERT_TRUE(button.Load(Animation(folder, {Qt::red, Qt::green, Qt::blue})));
    EXPECT_FALSE(TimerRuns()); // loaded, at rest
    EXPECT_EQ(button.Frame().pixel(5, 5), QColor(Qt::red).rgb());
    button.Play(2);
    EXPECT_TRUE(TimerRuns());
    env.clock().advance(100);
    EXPECT_EQ(button.FrameIndex(), 1);
    EXPECT_EQ(button.Frame().pixel(5, 5), QColor(Qt::green).rgb());
    // Five steps in all: 5 mod 3 is frame 2, the last of the second pass.
    env.clock().advance(100 * 4); // through the first pass and most of the second
    EXPECT_EQ(button.FrameIndex(), 2);
    EXPECT_TRUE(button.Playing());
    env.clock().advance(100);
    EXPECT_EQ(button.FrameIndex(), 0);
    EXPECT_FALSE(button.Playing());
    EXPECT_FALSE(TimerRuns());
    // Two passes of three frames give six steps, one repaint each, including the step back to
    // frame 0.
    EXPECT_EQ(repaints, 6);
    env.clock().advance(10'000);
    EXPECT_EQ(repaints, 6); // nothing while it rests

    // Asked again while it plays, it plays only as long as the longer wish.
    button.Play(1);
    env.clock().advance(100);
    button.Play(1);
    env.clock().advance(200);
    EXPECT_FALSE(TimerRuns());
    // The second request came one step into the pass and added nothing: 1 + 2 steps bring the
    // count from 6 to 9.
    EXPECT_EQ(repaints, 9);
}

TEST_F(ActionButtonTest, AStillPictureOrNoneNeverStartsATimer) {
    ASSERT_TRUE(button.Load(Animation(folder, {Qt::red})));
    button.Play(3);
    EXPECT_FALSE(TimerRuns());
    // A failed load also discards the picture loaded before.
    EXPECT_FALSE(button.Load(folder.path() + "/missing.gif"));
    EXPECT_FALSE(button.Loaded());
    EXPECT_TRUE(button.Frame().isNull());
    button.Play(3);
    EXPECT_FALSE(TimerRuns());
}

} // namespace
} // namespace tavlero
