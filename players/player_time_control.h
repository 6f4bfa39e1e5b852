#pragma once
// The clock settings of the game (total time, time per move, seconds given back per move) and the seconds
// spent on the move in progress. One per table, owned by the table's start-up.

#include <cstdint>

namespace tavlero {

class CPlayerTimeControl {
public:
    std::int16_t TotalTime = 1800;
    std::int16_t MoveTime = 60;
    std::int16_t MoveAllowance = 10;

    std::int16_t GetElapsed() const { return m_elapsed; }
    void SetElapsed(std::int16_t seconds) { m_elapsed = seconds; }
    // One more second on the move in progress; stays at the largest value rather than wrapping.
    void AddSecond();

    void SetTimes(std::int16_t total, std::int16_t move, std::int16_t allowance) {
        TotalTime = total;
        MoveTime = move;
        MoveAllowance = allowance;
    }

private:
    std::int16_t m_elapsed = 0;
};

} // namespace tavlero
