#include "table/board/board_imp.h"

#include "platform/table_context.h"
#include "platform/timers.h"
#include "skin/game_style.h"
#include "skin/skin_manager.h"
#include "table/board/board_show_elements.h"

namespace tavlero {

namespace {

// The game board is the one with this id among the view's children.
const char* const kBoardControlName = "102";

} // namespace

CBaseBoardImp::CBaseBoardImp(TableContext& table, CTableModel& model, BoardPorts ports)
    : m_table(table), m_skin(ports.skin), m_style(MakeBoardElements()),
      m_board(std::make_unique<CDraughtsBoard>(table, model, m_style, ports)) {
    m_board->ResetBoard();
    if (CBasePieceShowElements* elements = m_style.GetPieceElements()) {
        elements->LoadImages(m_skin);
    }
}

CBaseBoardImp::~CBaseBoardImp() {
    m_board.reset();
}

void CBaseBoardImp::Attach(QWidget* owner, QObject* target) {
    m_owner = owner;
    m_target = target;
    if (!m_board) {
        return;
    }
    m_board->setParent(owner);
    m_board->setObjectName(QString::fromLatin1(kBoardControlName));
    // The owner may be destroyed first; it deletes its children, so the panel lets go of the board.
    QObject::connect(m_board.get(), &QObject::destroyed, [this] { (void)m_board.release(); });
    m_board->show(); // its timer runs only while a move is animated
}

void CBaseBoardImp::Layout(int x, int y, int width, int height) {
    const CSkinManager& skin = m_skin;
    if (CBasePieceShowElements* elements = m_style.GetPieceElements()) {
        elements->SetPieceSize(skin.piecesize);
    }
    if (!m_board) {
        return;
    }
    m_board->SetBoardSize(QSize(width, height));
    m_board->SetGeometry(
        BoardGeometry{skin.pieceintervalsize.cx, skin.pieceintervalsize.cy, skin.chessoffset.ToQPoint()});
    m_board->setGeometry(x, y, width, height);
}

CChnChessBoardImp::CChnChessBoardImp(TableContext& table, CTableModel& model, BoardPorts ports)
    : CBaseBoardImp(table, model, ports) {}

} // namespace tavlero
