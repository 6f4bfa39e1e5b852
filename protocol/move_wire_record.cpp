/*
 * Turns a move into its wire body and back through one offset table, which the shared layout
 * templates run in both directions.
 */
#include "protocol/move_wire_record.h"

#include "protocol/record_layout.h"

namespace tavlero {

namespace {
// Bytes 6 and 7 have no entry, so encoding leaves them 0 and decoding ignores them.
constexpr auto kMoveWire = [](auto& r, auto& f) {
    f(0, r.move.routeIndex);
    f(2, r.move.side);
    f(4, r.move.pieceKind);
    f(8, r.move.from);
    f(12, r.move.to);
    f(16, r.move.clock);
    f(18, r.move.moveNumber);
};
} // namespace

std::array<std::uint8_t, MoveWireRecord::kSize> MoveWireRecord::Encode() const {
    return layout::EncodeFixed(*this, kMoveWire);
}
Result<MoveWireRecord> MoveWireRecord::Decode(std::span<const std::uint8_t> body) {
    return layout::DecodeFixed<MoveWireRecord>(body, kMoveWire);
}

} // namespace tavlero
