#include "skin/game_style.h"

namespace tavlero {

CGameStyle::CGameStyle(Elements elements) : m_elements(std::move(elements)) {}

// Destroys the piece elements, then the board elements.
CGameStyle::~CGameStyle() {
    m_elements.pieces.reset();
    m_elements.board.reset();
}

} // namespace tavlero
