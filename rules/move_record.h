#pragma once
// One applied move as the position model keeps it. The wire form (move message) carries the same
// fields in another order; its conversion lives with the message records.

#include <cstdint>

namespace tavlero {

inline constexpr std::int16_t kPieceKindMan = 6;
inline constexpr std::int16_t kPieceKindKing = 1;

struct MoveRecord {
    std::int32_t from = 0;
    std::int32_t to = 0;
    std::int16_t side = 0;
    std::int16_t pieceKind = 0;  // kPieceKindMan or kPieceKindKing, before the move
    std::int16_t routeIndex = 0; // position of the route in GetRoutes(from, to)
    std::int16_t moveNumber = 0; // the position model's move number when the move was made
    std::int16_t clock = 0;      // seconds the mover used for this move

    bool operator==(const MoveRecord&) const = default;
};

} // namespace tavlero
