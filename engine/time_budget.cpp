#include "engine/time_budget.h"

#include <algorithm>

namespace tavlero::engine {

std::int64_t ThinkingBudgetMs(const ClockView& clock) {
    const std::int64_t left = std::max(0, clock.totalSeconds - clock.usedSeconds);
    const std::int64_t limitMs = std::min<std::int64_t>(clock.moveSeconds, left) * 1000;
    const std::int64_t hardMs = limitMs - kClockSafetyMs - std::max<std::int64_t>(clock.spentMs, 0);
    if (hardMs <= kLeastThinkMs) {
        return std::max<std::int64_t>(hardMs / 2, 1);
    }
    // A game lasts some fifty moves a side; keep time for at least twenty more however long it runs.
    const std::int64_t toCome = std::max(20, 50 - clock.movesMade);
    const std::int64_t shareMs = left * 1000 / toCome + std::max(clock.allowanceSeconds, 0) * 750;
    return std::clamp(shareMs, kLeastThinkMs, hardMs);
}

} // namespace tavlero::engine
