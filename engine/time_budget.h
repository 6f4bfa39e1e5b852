#pragma once
// How long a move may take on the table's clock. The clock gives each side a total time, charges each
// move its whole seconds less an allowance (so a quick move earns time back), and never lets one
// move take more than the move time. A move past either limit loses the game.

#include <cstdint>

namespace tavlero::engine {

struct ClockView {
    int totalSeconds = 0;     // the side's whole time for the game
    int moveSeconds = 0;      // the most one move may take
    int allowanceSeconds = 0; // given back with every move
    int usedSeconds = 0;      // charged so far (moves' seconds less their allowances)
    int movesMade = 0;        // by this side so far
    std::int64_t spentMs = 0; // already gone on this move (a pause, the line's delay)
};

// Time left of the move before a safety margin for the network and the whole-second rounding.
inline constexpr std::int64_t kClockSafetyMs = 2500;
// The least a search is given; the engine finishes its first iteration in far less.
inline constexpr std::int64_t kLeastThinkMs = 20;

// The thinking time for the coming move: a share of the time left spread over the moves still to
// come, plus most of the allowance, never past the move's own limit less the margin.
std::int64_t ThinkingBudgetMs(const ClockView& clock);

} // namespace tavlero::engine
