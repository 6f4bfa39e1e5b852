#pragma once
// The time as the table reads it: a millisecond tick count for intervals, the local date and time for
// what is shown or written into records. Tests run it on virtual time.

#include <QDateTime>
#include <cstdint>

namespace tavlero::platform {

class Clock {
public:
    virtual ~Clock() = default;
    // Milliseconds from an arbitrary start; only differences mean anything.
    virtual std::int64_t tickCount() const = 0;
    virtual QDateTime localTime() const = 0;
};

} // namespace tavlero::platform
