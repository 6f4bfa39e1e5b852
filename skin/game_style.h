#pragma once
// The holder of the board's and the pieces' drawing elements. The element classes belong to the
// board window, which sits above the skin, so the board module tells this holder how to make them.

#include <functional>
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
    using Factory = std::function<Elements()>;

    // Installed once by the board module; without it the holder keeps no elements.
    static void SetElementFactory(Factory factory);

    CGameStyle();
    CGameStyle(const CGameStyle&) = delete;
    CGameStyle& operator=(const CGameStyle&) = delete;
    virtual ~CGameStyle();

    CBasePieceShowElements* GetPieceElements() const { return m_elements.pieces.get(); }
    CBaseBoardShowElements* GetBoardElements() const { return m_elements.board.get(); }

private:
    Elements m_elements;
};

// The table's game style, created on first use and released with the board panel.
CGameStyle& GetGameStyle();

} // namespace tavlero
