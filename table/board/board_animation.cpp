/*
 * Runs a move as a small state machine, one Step per frame: moving along the route, then fading
 * the captured pieces, then idle. Start copies everything the run needs and takes the first step
 * itself. For two route points and no captures, seven further steps move the piece, the eighth
 * enters fading and the ninth returns true.
 */
#include "table/board/board_animation.h"

#include <array>
#include <cmath>

namespace tavlero {

namespace {

// One seventh: a segment is its start frame and seven steps.
constexpr float kSegmentStep = 0.14285715f;
constexpr int kStepsPerSegment = 7;
// Captured piece i starts at 5 + 4i, so 5, 9, 13. After five fading steps the first is at 0 and
// the second at 4, where its own fade begins.
constexpr int kFirstFade = 5;
constexpr int kFadeApart = 4;

// Indexed by the counter 0..4; the entries for 0 are never used, a piece at 0 is not drawn.
constexpr std::array<float, 5> kColourSide0{0.5f, 0.6f, 0.7f, 0.8f, 0.9f};
constexpr std::array<float, 5> kColourSide1{1.1f, 1.2f, 1.3f, 1.5f, 1.4f};
constexpr std::array<float, 5> kAlpha{0.2f, 0.45f, 0.5f, 0.65f, 0.8f};

} // namespace

void MoveAnimation::Start(std::vector<QPoint> routePoints, std::vector<int> routeSquares,
                          std::vector<int> captured, const Snapshot& before, const Snapshot& during) {
    // Set before the checks, so a rejected route also ends a run in progress.
    m_state = kIdle;
    if (routePoints.size() < 2 || routePoints.size() != routeSquares.size()) {
        return;
    }
    m_points = std::move(routePoints);
    m_routeSquares = std::move(routeSquares);
    m_captured = std::move(captured);
    m_before = before;
    m_during = during;
    const int first = m_routeSquares.front();
    m_piece = first > 0 && first < kBoardBytes ? m_before[first] : kEmpty;
    m_fade.clear();
    for (std::size_t i = 0; i < m_captured.size(); ++i) {
        m_fade.push_back(kFirstFade + kFadeApart * static_cast<int>(i));
    }
    m_x = static_cast<float>(m_points.front().x());
    m_y = static_cast<float>(m_points.front().y());
    m_dx = m_dy = 0;
    UpdateDrawn();
    m_segment = 0;
    m_stepsLeft = 0;
    m_state = kMoving;
    // Loads the first segment without moving the piece, which is still at its starting point.
    Step();
}

bool MoveAnimation::Step() {
    switch (m_state) {
    case kIdle:
        return false;
    case kMoving:
        if (m_stepsLeft == 0) {
            ++m_segment;
        }
        if (m_segment == static_cast<int>(m_points.size())) {
            m_state = kFading;
        } else if (m_stepsLeft == 0) {
            const QPoint& from = m_points[static_cast<std::size_t>(m_segment - 1)];
            const QPoint& to = m_points[static_cast<std::size_t>(m_segment)];
            // Restarting from the exact route point keeps rounding errors of one segment out of
            // the next.
            m_x = static_cast<float>(from.x());
            m_y = static_cast<float>(from.y());
            m_dx = static_cast<float>(to.x() - from.x()) * kSegmentStep;
            m_dy = static_cast<float>(to.y() - from.y()) * kSegmentStep;
            m_stepsLeft = kStepsPerSegment;
        } else {
            m_x += m_dx;
            m_y += m_dy;
            --m_stepsLeft;
        }
        UpdateDrawn();
        return false;
    case kFading:
        // The last counter starts highest and all fall together, so once it reaches 0 every piece
        // has faded.
        if (m_fade.empty() || m_fade.back() <= 0) {
            m_state = kIdle;
            return true;
        }
        for (int& counter : m_fade) {
            if (counter > 0) {
                --counter;
            }
        }
        return false;
    }
    return false;
}

void MoveAnimation::UpdateDrawn() {
    // The added half also absorbs small float errors: a sum of 49.9999 is drawn at 50.
    m_drawn = QPoint(static_cast<int>(m_x + 0.5f), static_cast<int>(m_y + 0.5f));
}

std::optional<FadeLook> FadeLookFor(int counter, int side) {
    // Keeps the index within the five table entries; counter 3 on side 0 gives colour 0.8 and
    // alpha 0.65.
    if (counter >= kFirstFade || counter < 0) {
        return std::nullopt;
    }
    const auto i = static_cast<std::size_t>(counter);
    return FadeLook{side == 0 ? kColourSide0[i] : kColourSide1[i], kAlpha[i]};
}

} // namespace tavlero
