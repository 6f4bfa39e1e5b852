/*
 * Maps piece codes to four shared piece objects and keeps a count of the CBasePiece objects alive,
 * raised by both constructors and lowered by the destructor.
 */
#include "rules/piece.h"

#include <atomic>

#include "rules/board.h"
#include "rules/move_record.h"

namespace tavlero {
namespace {
std::atomic<int> g_liveCount{0};
}

CBasePiece::CBasePiece(std::int16_t kind, std::int16_t s) : kindId(kind), side(s) { ++g_liveCount; }
// Written out because a defaulted copy would skip the increment while its destructor still
// decrements.
CBasePiece::CBasePiece(const CBasePiece& other)
    : kindId(other.kindId), side(other.side), flag1(other.flag1), flag2(other.flag2) {
    ++g_liveCount;
}
CBasePiece::~CBasePiece() { --g_liveCount; }

int CBasePiece::LiveCount() { return g_liveCount.load(); }

// The first call builds all four pieces, which raises LiveCount by four; callers must not delete
// the result.
const CBasePiece* PieceForCode(std::uint8_t code) {
    // Created before the table starts and kept for the whole run.
    static const CBasePiece manSide0(kPieceKindMan, 0);
    static const CBasePiece kingSide0(kPieceKindKing, 0);
    static const CBasePiece manSide1(kPieceKindMan, 1);
    static const CBasePiece kingSide1(kPieceKindKing, 1);
    switch (code) {
    case kManSide0:
        return &manSide0;
    case kKingSide0:
        return &kingSide0;
    case kManSide1:
        return &manSide1;
    case kKingSide1:
        return &kingSide1;
    default:
        return nullptr;
    }
}

} // namespace tavlero
