#pragma once
// The real clock, for the program.

#include "platform/clock.h"

namespace tavlero::platform {

class SystemClock final : public Clock {
public:
    std::int64_t tickCount() const override;
    QDateTime localTime() const override;
};

} // namespace tavlero::platform
