/*
 * Tick counts come from the monotonic clock, so setting the system time moves localTime() but
 * never tickCount().
 */
#include "platform/system_clock.h"

#include <chrono>

namespace tavlero::platform {

std::int64_t SystemClock::tickCount() const {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

QDateTime SystemClock::localTime() const {
    return QDateTime::currentDateTime();
}

} // namespace tavlero::platform
