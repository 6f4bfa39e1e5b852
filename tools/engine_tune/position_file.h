#pragma once
// The training positions of the tuning program: quiet positions from self-play with the result of
// the game they came from, as fixed-size little-endian records in a plain file.

#include <cstdint>
#include <string>
#include <vector>

namespace tavlero::engine_tune {

struct PositionRecord {
    std::uint64_t men[2] = {};
    std::uint64_t kings[2] = {};
    std::uint8_t side = 0;   // to move
    std::int8_t result = 0;  // of the game for side 0: 1 won, 0 drawn, -1 lost
    std::uint8_t lines = 10; // the board's size
    std::uint8_t unused = 0;
    std::uint32_t game = 0; // which game of the file, to keep a game's positions together
};

// Appends `records` to the file at `path`; false if it cannot be written.
bool AppendRecords(const std::string& path, const std::vector<PositionRecord>& records);

// The records of the file at `path` whose board has `lines` lines; a short tail is ignored. False if the
// file cannot be read.
bool ReadRecords(const std::string& path, int lines, std::vector<PositionRecord>& out);

} // namespace tavlero::engine_tune
