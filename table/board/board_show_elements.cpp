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
    return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

} // namespace

const QImage* CBasePieceShowElements::ImageOf(const CBasePiece&) const {
    return nullptr;
}

QString CBasePieceShowElements::NameOf(const CBasePiece&) const {
    return {};
}

const QImage& CBasePieceShowElements::StudyBoardImage() const {
    if (!m_studyBoard) {
        m_studyBoard = LoadImage(m_studyBoardFile);
    }
    return *m_studyBoard;
}

const QImage& CBasePieceShowElements::StudyPieceImage() const {
    if (!m_studyPieces) {
        m_studyPieces = LoadImage(m_studyPieceFile);
    }
    return *m_studyPieces;
}

QImage CBasePieceShowElements::PieceCell(std::uint8_t code) const {
    const int cell = GetCellIndex(code);
    if (cell < 0 || m_pieces.isNull() || m_pieceSize.cx <= 0 || m_pieceSize.cy <= 0) {
        return {};
    }
    return m_pieces.copy(cell * m_pieceSize.cx, 0, m_pieceSize.cx, m_pieceSize.cy);
}

void CChnChessPieceShowElements::LoadImages(const CSkinManager& skin) {
    m_pieces = LoadImage(skin.chesspiecefile);
    m_targetMark = LoadImage(skin.chesspieceborderfile);
    m_moveFrame = LoadImage(skin.movepieceframe);
    m_studyBoardFile = skin.studyboardback;
    m_studyPieceFile = skin.studypiece;
    m_studyBoard.reset();
    m_studyPieces.reset();
}

int CChnChessPieceShowElements::GetCellIndex(std::uint8_t code) const {
    switch (code) {
    case kManSide0:
        return 0;
    case kKingSide0:
        return 1;
    case kManSide1:
        return 2;
    case kKingSide1:
        return 3;
    default:
        return -1;
    }
}

int CChnChessPieceShowElements::GetCellIndex(const CBasePiece& piece) const {
    const int side = piece.side != 0 ? 1 : 0;
    return 2 * side + (piece.kindId == kPieceKindKing ? 1 : 0);
}

CGameStyle::Elements MakeBoardElements() {
    return CGameStyle::Elements{std::make_shared<CChnChessBoardShowElements>(),
                                std::make_shared<CChnChessPieceShowElements>()};
}

} // namespace tavlero
