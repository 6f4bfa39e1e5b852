#include "table/button_board_imp.h"

namespace tavlero {

CButtonBoardImp::CButtonBoardImp(TableContext& table, CTableModel& model, ButtonBoardPorts ports)
    : m_board(std::make_unique<CButtonBoard>(table, model, std::move(ports))) {}

CButtonBoardImp::~CButtonBoardImp() {
    QObject::disconnect(m_ownerDeletes);
}

void CButtonBoardImp::Attach(QWidget* owner, QObject* target) {
    m_owner = owner;
    m_target = target;
    if (!m_board) {
        return;
    }
    m_board->setParent(owner);
    m_board->setObjectName(QString::number(kControlId));
    // The owner deletes its children when it goes first; the panel then lets go of the window.
    m_ownerDeletes =
        QObject::connect(m_board.get(), &QObject::destroyed, [this] { (void)m_board.release(); });
    m_board->CreateButtons();
    m_board->show();
}

void CButtonBoardImp::Layout(int x, int y, int, int) {
    if (m_board) {
        m_board->setGeometry(QRect(QPoint(x, y), m_board->PanelSize()));
    }
}

} // namespace tavlero
