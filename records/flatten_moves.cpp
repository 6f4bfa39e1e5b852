#include "records/flatten_moves.h"

namespace tavlero {
namespace {

void Put16(std::uint8_t* p, std::int16_t v) {
    const auto u = static_cast<std::uint16_t>(v);
    p[0] = static_cast<std::uint8_t>(u >> 8);
    p[1] = static_cast<std::uint8_t>(u);
}

void Put32(std::uint8_t* p, std::int32_t v) {
    const auto u = static_cast<std::uint32_t>(v);
    for (int i = 0; i < 4; ++i) {
        p[i] = static_cast<std::uint8_t>(u >> (24 - 8 * i));
    }
}

} // namespace

std::size_t FlattenMoves(const GameRecord& record, std::span<std::uint8_t> buffer) {
    std::size_t written = 0;
    for (const MoveRecord& m : record.moves) {
        if (buffer.size() - written < kWireMoveBytes) {
            break;
        }
        std::uint8_t* p = buffer.data() + written;
        Put16(p + 0, m.routeIndex);
        Put16(p + 2, m.side);
        Put16(p + 4, m.pieceKind);
        p[6] = 0; // reserved
        p[7] = 0;
        Put32(p + 8, m.from);
        Put32(p + 12, m.to);
        Put16(p + 16, m.clock);
        Put16(p + 18, m.moveNumber);
        written += kWireMoveBytes;
    }
    return written;
}

} // namespace tavlero
