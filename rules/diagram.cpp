#include "rules/diagram.h"

namespace tavlero {

bool CBaseDiagram::IsOpponent(CBasePoint a, CBasePoint b) const {
    const std::uint8_t pa = m_current[m_dimension->PointToSquare(a)];
    const std::uint8_t pb = m_current[m_dimension->PointToSquare(b)];
    return SideNibble(pa) != SideNibble(pb);
}

void CBaseDiagram::AddMove(const MoveRecord& record, const Snapshot& position) {
    m_history.push_back(position);
    m_moves.push_back(record);
    m_current = position;
}

const CBasePiece* CBaseDiagram::GetPiece(CBasePoint p) const {
    return PieceForCode(m_current[m_dimension->PointToSquare(p)]);
}

bool CBaseDiagram::HasPiece(CBasePoint p) const { return m_current[m_dimension->PointToSquare(p)] != 0; }

void CBaseDiagram::GetLastMove(MoveRecord& record) const {
    if (!m_moves.empty()) {
        record = m_moves.back();
    }
}

int CBaseDiagram::CountPieces(int side) const {
    const std::uint8_t nibble = SideNibbleOf(side);
    int count = 0;
    for (int n = 1; n <= m_dimension->GetSquareCount(); ++n) {
        const std::uint8_t b = m_current[n];
        if (b != 0 && SideNibble(b) == nibble) {
            ++count;
        }
    }
    return count;
}

void CBaseDiagram::TakeBackRound() {
    if (m_history.size() <= 2) {
        return;
    }
    // The three lists move together, but a list that is shorter than it should be (a record loaded
    // without notation, say) must not make the pop run past its start.
    for (int i = 0; i < 2; ++i) {
        m_history.pop_back();
        if (!m_moves.empty()) {
            m_moves.pop_back();
        }
        if (!m_notation.empty()) {
            m_notation.pop_back();
        }
    }
    m_current = m_history.back();
    --m_moveNumber;
}

void CBaseDiagram::KeepMoves(int count) {
    if (count < 0 || m_history.empty()) {
        return;
    }
    const auto keep = static_cast<std::size_t>(count);
    // The start position is history entry 0, so the position after move k is entry k.
    if (m_history.size() > keep + 1) {
        m_history.resize(keep + 1);
    }
    if (m_moves.size() > keep) {
        m_moves.resize(keep);
    }
    if (m_notation.size() > keep) {
        m_notation.resize(keep);
    }
    m_current = m_history.back();
}

void CDraughtsDiagram::SetupPosition(int which) {
    if (which != -1) {
        return;
    }
    m_dimension->SetInitialPosition(m_current);
    m_history.push_back(m_current);
}

void CDraughtsDiagram::ResetGame() {
    m_moveNumber = 1;
    m_history.clear();
    m_moves.clear();
    m_notation.clear();
}

} // namespace tavlero
