#pragma once
// The holder of the board's and the pieces' drawing elements. The element classes belong to the
// board window, which sits above the skin, so the board module makes them and hands them in.

#include <memory>

namespace tavlero {

class CBaseBoardShowElements;
class CBasePieceShowElements;

class CGameStyle {
public:
    struct Elements {
        // Shared pointers carry their deleter from where the type is complete.
        std::shared_ptr<CBaseBoardShowElements> board;
        std::shared_ptr<CBasePieceShowElements> pieces;
    };
    explicit CGameStyle(Elements elements);
    CGameStyle(const CGameStyle&) = delete;
    CGameStyle& operator=(const CGameStyle&) = delete;
    virtual ~CGameStyle();

    CBasePieceShowElements* GetPieceElements() const { return m_elements.pieces.get(); }
    CBaseBoardShowElements* GetBoardElements() const { return m_elements.board.get(); }

private:
    Elements m_elements;
};

} // namespace tavlero
