#pragma once
// Piece value objects for drawing and the move record. Four static pieces, one per piece code.

#include <cstdint>

namespace tavlero {

class CBasePiece {
public:
    CBasePiece(std::int16_t kindId, std::int16_t side);
    CBasePiece(const CBasePiece& other);
    CBasePiece& operator=(const CBasePiece&) = default;
    virtual ~CBasePiece();

    virtual bool IsEnemyOf(CBasePiece other) const { return side != other.side; }
    virtual bool IsLowerThan(CBasePiece other) const { return kindId < other.kindId; }
    virtual bool IsHigherThan(CBasePiece other) const { return kindId > other.kindId; }
    virtual bool IsSameAs(CBasePiece other) const { return side == other.side && kindId == other.kindId; }

    // Number of CBasePiece objects alive right now.
    static int LiveCount();

    std::int16_t kindId; // 6 man, 1 king
    std::int16_t side;
    std::int16_t flag1 = 1;
    std::int16_t flag2 = 1;
};

// The static piece for a piece code, or nullptr for 0 or any other byte.
const CBasePiece* PieceForCode(std::uint8_t code);

} // namespace tavlero
