/*
 * Adds a second to the elapsed count unless it stands at 32767.
 */
#include "players/player_time_control.h"

#include <limits>

namespace tavlero {

void CPlayerTimeControl::AddSecond() {
    if (m_elapsed < std::numeric_limits<std::int16_t>::max()) {
        ++m_elapsed;
    }
}

} // namespace tavlero
