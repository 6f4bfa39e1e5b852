// The move animation on its own: what each painted frame shows, frame by frame.
#include "table/board/board_animation.h"

#include <gtest/gtest.h>
#include <vector>

namespace tavlero {
namespace {

struct Frame {
    QPoint piece;
    std::vector<int> fade;
};

// Paints until the animation ends: every paint shows the current frame and then takes one step.
std::vector<Frame> Play(MoveAnimation& a) {
    std::vector<Frame> frames;
    while (a.Running()) {
        frames.push_back({a.DrawnPosition(), a.FadeCounters()});
        const bool ended = a.Step();
        EXPECT_EQ(ended, !a.Running());
        if (frames.size() > 1000) {
            ADD_FAILURE() << "the animation does not end";
            break;
        }
    }
    return frames;
}

struct AnimationCase {
    const char* what;
    std::vector<QPoint> points;
    int captured;
};

class Animation : public ::testing::TestWithParam<AnimationCase> {};

TEST_P(Animation, EightFramesPerSegmentThenTheCapturedFadeFourFramesApart) {
    const AnimationCase& c = GetParam();
    std::vector<int> squares(c.points.size(), 1);
    std::vector<int> captured(static_cast<std::size_t>(c.captured), 2);
    Snapshot before;
    before[1] = kManSide0;
    MoveAnimation a;
    a.Start(c.points, squares, captured, before, Snapshot{});
    EXPECT_EQ(a.Piece(), kManSide0);
    const std::vector<Frame> frames = Play(a);

    const int segments = static_cast<int>(c.points.size()) - 1;
    // Segment s (from 1) fills frames 8(s-1) .. 8s-1, starting exactly on its first point and
    // moving a seventh of the way per frame.
    for (int s = 1; s <= segments; ++s) {
        const QPoint from = c.points[static_cast<std::size_t>(s - 1)];
        const QPoint to = c.points[static_cast<std::size_t>(s)];
        for (int j = 0; j < 8; ++j) {
            const QPoint expected(from.x() + (to.x() - from.x()) * j / 7,
                                  from.y() + (to.y() - from.y()) * j / 7);
            const QPoint got = frames[static_cast<std::size_t>(8 * (s - 1) + j)].piece;
            EXPECT_LE((got - expected).manhattanLength(), 2) << c.what << " segment " << s << " frame " << j;
        }
    }
    // From then on the piece stands on the last point.
    for (std::size_t f = static_cast<std::size_t>(8 * segments); f < frames.size(); ++f) {
        EXPECT_EQ(frames[f].piece, c.points.back()) << c.what << " frame " << f;
    }
    // The frame from which each captured piece is no longer drawn; they go one after another.
    std::vector<int> gone;
    for (int i = 0; i < c.captured; ++i) {
        for (std::size_t f = 0; f < frames.size(); ++f) {
            if (frames[f].fade[static_cast<std::size_t>(i)] == 0) {
                gone.push_back(static_cast<int>(f));
                break;
            }
        }
    }
    ASSERT_EQ(static_cast<int>(gone.size()), c.captured) << c.what;
    for (int i = 0; i < c.captured; ++i) {
        // Shown unchanged while the piece moves, then 4 frames of fading before it goes.
        EXPECT_EQ(gone[static_cast<std::size_t>(i)], 8 * segments + 5 + 4 * i) << c.what << " capture " << i;
        for (int f = 0; f <= 8 * segments; ++f) {
            EXPECT_GE(frames[static_cast<std::size_t>(f)].fade[static_cast<std::size_t>(i)], 5);
        }
    }
    // The last captured piece's disappearance is the last frame; without captures the frame on the
    // target square is.
    EXPECT_EQ(static_cast<int>(frames.size()), c.captured == 0 ? 8 * segments + 1 : gone.back() + 1)
        << c.what;
}

INSTANTIATE_TEST_SUITE_P(Board, Animation,
                         ::testing::Values(AnimationCase{"a simple move", {{49, 571}, {107, 513}}, 0},
                                           AnimationCase{"one capture", {{49, 571}, {165, 455}}, 1},
                                           AnimationCase{"three captures round a corner",
                                                         {{281, 513}, {165, 397}, {281, 281}, {397, 165}},
                                                         3},
                                           AnimationCase{
                                               "a king flying a long way", {{571, 49}, {49, 571}}, 0}),
                         [](const auto& info) { return "Case" + std::to_string(info.index); });

TEST(Animation, FadeColoursBySideAndCounter) {
    EXPECT_FALSE(FadeLookFor(5, 0));
    EXPECT_FALSE(FadeLookFor(9, 1));
    const auto first = FadeLookFor(1, 0);
    ASSERT_TRUE(first);
    EXPECT_FLOAT_EQ(first->colour, 0.6f);
    EXPECT_FLOAT_EQ(first->alpha, 0.45f);
    // Side 1's pieces brighten as they fade, and 3 is brighter than 4.
    EXPECT_FLOAT_EQ(FadeLookFor(3, 1)->colour, 1.5f);
    EXPECT_FLOAT_EQ(FadeLookFor(4, 1)->colour, 1.4f);
    EXPECT_FLOAT_EQ(FadeLookFor(4, 0)->alpha, 0.8f);
}

TEST(Animation, ARouteWithoutASegmentStaysIdle) {
    MoveAnimation a;
    a.Start({{10, 10}}, {5}, {}, Snapshot{}, Snapshot{});
    EXPECT_FALSE(a.Running());
    a.Start({}, {}, {}, Snapshot{}, Snapshot{});
    EXPECT_FALSE(a.Running());
    EXPECT_FALSE(a.Step());
}

} // namespace
} // namespace tavlero
