/*
 * Encodes a record's moves one after another into the caller's buffer.
 */
#include "records/flatten_moves.h"

#include "protocol/move_wire_record.h"

#include <algorithm>

namespace tavlero {

static_assert(kWireMoveBytes == MoveWireRecord::kSize);

std::size_t FlattenMoves(const GameRecord& record, std::span<std::uint8_t> buffer) {
    std::size_t written = 0;
    for (const MoveRecord& m : record.moves) {
        // written never exceeds the buffer size, so this cannot wrap; a 50-byte buffer takes two
        // moves and returns 40.
        if (buffer.size() - written < kWireMoveBytes) {
            break;
        }
        const auto bytes = MoveWireRecord{m}.Encode();
        std::copy(bytes.begin(), bytes.end(), buffer.begin() + static_cast<std::ptrdiff_t>(written));
        written += kWireMoveBytes;
    }
    return written;
}

} // namespace tavlero
