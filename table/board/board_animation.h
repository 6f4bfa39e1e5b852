#pragma once
// The move animation: the moving piece glides from route square to route square, eight frames per
// segment, then the captured pieces fade out one after another, four frames apart, in capture order.
// The board takes one step per painted frame, so the animation runs as fast as the board repaints
// (its 50 ms timer invalidates it while the animation runs).

#include "rules/board.h"

#include <QPoint>
#include <cstdint>
#include <optional>
#include <vector>

namespace tavlero {

class MoveAnimation {
public:
    enum State { kIdle = 0, kMoving = 1, kFading = 2 };

    // Route points are the pixel centres of the route squares as the viewer sees them. A route of
    // fewer than two squares has nothing to animate and leaves the animation idle.
    void Start(std::vector<QPoint> routePoints, std::vector<int> routeSquares, std::vector<int> captured,
               const Snapshot& before, const Snapshot& during);
    // One frame; true when this step ends the animation.
    bool Step();
    void Stop() { m_state = kIdle; }

    State state() const { return m_state; }
    bool Running() const { return m_state != kIdle; }
    std::uint8_t Piece() const { return m_piece; }
    // Where the moving piece is drawn: each coordinate plus one half, truncated.
    QPoint DrawnPosition() const { return m_drawn; }
    int Segment() const { return m_segment; }
    int StepsLeft() const { return m_stepsLeft; }
    const std::vector<int>& RouteSquares() const { return m_routeSquares; }
    const std::vector<int>& CapturedSquares() const { return m_captured; }
    const std::vector<int>& FadeCounters() const { return m_fade; }
    const Snapshot& BoardBefore() const { return m_before; }
    const Snapshot& BoardDuring() const { return m_during; }

private:
    void UpdateDrawn();

    State m_state = kIdle;
    std::uint8_t m_piece = 0;
    float m_x = 0, m_y = 0;
    float m_dx = 0, m_dy = 0;
    QPoint m_drawn;
    int m_stepsLeft = 0;
    int m_segment = 0;
    std::vector<QPoint> m_points;
    std::vector<int> m_routeSquares;
    std::vector<int> m_captured;
    std::vector<int> m_fade;
    Snapshot m_before;
    Snapshot m_during;
};

// How a captured piece looks at a fade counter: red, green and blue multiplied by `colour`, alpha by
// `alpha`. Nothing for a counter of 5 or more (drawn unchanged); a counter of 0 is not drawn at all.
struct FadeLook {
    float colour;
    float alpha;
};
std::optional<FadeLook> FadeLookFor(int counter, int side);

} // namespace tavlero
