#include "skin/game_style.h"

#include "platform/table_context.h"

namespace tavlero {
namespace {

CGameStyle::Factory& ElementFactory() {
    static CGameStyle::Factory factory;
    return factory;
}

} // namespace

void CGameStyle::SetElementFactory(Factory factory) {
    ElementFactory() = std::move(factory);
}

CGameStyle::CGameStyle() {
    if (ElementFactory()) {
        m_elements = ElementFactory()();
    }
}

// Destroys the piece elements, then the board elements.
CGameStyle::~CGameStyle() {
    m_elements.pieces.reset();
    m_elements.board.reset();
}

CGameStyle& GetGameStyle() {
    return CurrentTable().Single<CGameStyle>();
}

} // namespace tavlero
