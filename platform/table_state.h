#pragma once
// The phase of the table's game and the local user's role at the table, with the numbers the server and
// the lobby use for them. Defined here, once, for every layer that reads them.

#include <cstdint>

namespace tavlero {

enum class TableState : std::int16_t {
    kWaiting = 0,       // no game: waiting for both players to start
    kReady = 1,         // the local player pressed start
    kPlaying = 2,       // a game is running
    kGameOver = 3,      // the game has a result
    kEndedByServer = 4, // the server ended the table
};

// The lobby's and the server's values for the local user's role.
enum class WatchMode : std::int16_t {
    kPlayer = 4,
    kWatcher = 5,
};

} // namespace tavlero
