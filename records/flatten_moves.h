#pragma once
// The moves of a record as the move message carries them, for the resume request.

#include "records/game_record.h"

#include <cstddef>
#include <cstdint>
#include <span>

namespace tavlero {

inline constexpr std::size_t kWireMoveBytes = 20;

// Writes every move that fits whole into `buffer` as a 20-byte wire move record in network byte
// order and returns the bytes written: 20 × move count for a buffer of that size.
std::size_t FlattenMoves(const GameRecord& record, std::span<std::uint8_t> buffer);

} // namespace tavlero
