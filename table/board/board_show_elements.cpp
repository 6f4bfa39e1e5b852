/*
 * Loads the skin's piece pictures and cuts single pieces out of the strip. PieceCell needs both
 * the strip from LoadImages and the size from SetPieceSize, which arrive separately and in either
 * order.
 */
#include "table/board/board_show_elements.h"

#include "rules/board.h"
#include "rules/move_record.h"
#include "skin/game_style.h"
#include "skin/picture_file.h"
#include "skin/skin_manager.h"

#include <QFile>
#include <memory>

namespace tavlero {

namespace {

// A missing or unreadable file leaves the image empty; an empty image is never drawn.
QImage LoadImage(const std::string& path) {
    if (path.empty()) {
        return {};
    }
    const QImage image = LoadSkinPicture(QFile::decodeName(QByteArray::fromStdString(path)));
    if (image.isNull()) {
        return {};
    }
    // One common premultiplied format spares the painter a conversion each time it blends the
    // picture.
    return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

} // namespace

const QImage* CBasePieceShowElements::ImageOf(const CBasePiece&) const {
    return nullptr;
}

QString CBasePieceShowElements::NameOf(const CBasePiece&) const {
    return {};
}

QImage CBasePieceShowElements::PieceCell(std::uint8_t code) const {
    const int cell = GetCellIndex(code);
    // A code without a cell, a missing strip or an unset size all end in a null image.
    if (cell < 0 || m_pieces.isNull() || m_pieceSize.cx <= 0 || m_pieceSize.cy <= 0) {
        return {};
    }
    // Cells lie side by side in one row: with a width of 40, cell 2 starts at x = 80.
    return m_pieces.copy(cell * m_pieceSize.cx, 0, m_pieceSize.cx, m_pieceSize.cy);
}

void CChnChessPieceShowElements::LoadImages(const CSkinManager& skin) {
    m_pieces = LoadImage(skin.chesspiecefile);
    m_targetMark = LoadImage(skin.chesspieceborderfile);
    m_moveFrame = LoadImage(skin.movepieceframe);
}

int CChnChessPieceShowElements::GetCellIndex(std::uint8_t code) const {
    return PieceIndex(code);
}

int CChnChessPieceShowElements::GetCellIndex(const CBasePiece& piece) const {
    // Any non-zero side counts as 1, which keeps the result within 0 to 3.
    const int side = piece.side != 0 ? 1 : 0;
    return 2 * side + (piece.kindId == kPieceKindKing ? 1 : 0);
}

CGameStyle::Elements MakeBoardElements() {
    return CGameStyle::Elements{std::make_shared<CChnChessBoardShowElements>(),
                                std::make_shared<CChnChessPieceShowElements>()};
}

} // namespace tavlero
