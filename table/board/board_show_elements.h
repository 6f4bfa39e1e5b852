#pragma once
// The drawing elements of the board and the pieces, held by the table's game style: the piece strip
// (man and king of side 0, then of side 1), the mark of a target square, the frame of the last move and
// the selection. The study board reads its own background and pieces.

#include "rules/piece.h"
#include "skin/game_style.h"
#include "skin/skin_types.h"

#include <QImage>
#include <QPen>
#include <QString>
#include <cstdint>

namespace tavlero {

class CSkinManager;

class CBasePieceShowElements {
public:
    CBasePieceShowElements() = default;
    CBasePieceShowElements(const CBasePieceShowElements&) = delete;
    CBasePieceShowElements& operator=(const CBasePieceShowElements&) = delete;
    virtual ~CBasePieceShowElements() = default;

    virtual void LoadImages(const CSkinManager& skin) = 0;
    // The cell of a piece code in the piece strip, -1 for a code that has none.
    virtual int GetCellIndex(std::uint8_t code) const = 0;
    virtual int GetCellIndex(const CBasePiece& piece) const = 0;

    // Lookups by piece over tables nothing fills: they always find nothing.
    const QImage* ImageOf(const CBasePiece& piece) const;
    QString NameOf(const CBasePiece& piece) const;

    void SetPieceSize(SkinSize size) { m_pieceSize = size; }
    SkinSize PieceSize() const { return m_pieceSize; }

    const QImage& PieceImage() const { return m_pieces; }
    const QImage& TargetMarkImage() const { return m_targetMark; }
    const QImage& MoveFrameImage() const { return m_moveFrame; }

    // The piece's cell, cut from the strip; null when the code has no cell or the strip is missing.
    QImage PieceCell(std::uint8_t code) const;

protected:
    SkinSize m_pieceSize;
    QImage m_pieces;
    QImage m_targetMark;
    QImage m_moveFrame;
};

class CChnChessPieceShowElements final : public CBasePieceShowElements {
public:
    void LoadImages(const CSkinManager& skin) override;
    // 0x02 → 0, 0x03 → 1, 0x12 → 2, 0x13 → 3.
    int GetCellIndex(std::uint8_t code) const override;
    // A man of side s → 2s, a king of side s → 2s + 1.
    int GetCellIndex(const CBasePiece& piece) const override;
};

// Two drawing handles kept for the board and released with it; nothing draws with them.
class CBaseBoardShowElements {
public:
    CBaseBoardShowElements() = default;
    CBaseBoardShowElements(const CBaseBoardShowElements&) = delete;
    CBaseBoardShowElements& operator=(const CBaseBoardShowElements&) = delete;
    virtual ~CBaseBoardShowElements() = default;

protected:
    QPen m_pen;
    QImage m_image;
};

class CChnChessBoardShowElements final : public CBaseBoardShowElements {};

// The draughts elements, for the game style the board panel keeps.
CGameStyle::Elements MakeBoardElements();

} // namespace tavlero
