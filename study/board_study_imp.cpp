/*
 * Holds a study board, hands it to an owner window and centres it there. That window may destroy
 * the board as its Qt child, so m_alive is tested before the board is used again.
 */
#include "study/board_study_imp.h"

#include <algorithm>

namespace tavlero {

CBaseBoardStudyImp::CBaseBoardStudyImp(const StudyTableFacts& facts, const StudyServices& services)
    : m_board(std::make_unique<CChnChessBoardStudy>(facts, services)), m_alive(m_board.get()) {
    m_board->hide();
}

CBaseBoardStudyImp::~CBaseBoardStudyImp() {
    if (!m_alive) {
        // The owner window has destroyed the board together with itself.
        (void)m_board.release();
    }
}

void CBaseBoardStudyImp::CreateHidden(QWidget* parent) {
    if (m_window) {
        return;
    }
    // Owned by the parent, which is the dialog that owns this panel too.
    auto* window = new QWidget(parent);
    window->setObjectName(QString::number(kStudyPanelControlId));
    window->hide();
    m_window = window;
}

void CBaseBoardStudyImp::Attach(QWidget* owner, QObject* target) {
    m_owner = owner;
    m_target = target;
    if (!m_alive) {
        return;
    }
    m_board->setParent(owner);
    m_board->setObjectName(QString::number(kStudyBoardControlId));
    m_board->show();
}

void CBaseBoardStudyImp::Layout(int x, int y, int width, int height) {
    if (!m_alive) {
        return;
    }
    const QSize size = m_board->Geometry().boardSize;
    // A board 400 wide in a width of 500 at x 10 starts at 10 + 50 = 60; in a width of 300 it
    // would start at -40 and is put at 0.
    m_board->setGeometry(std::max(0, x + (width - size.width()) / 2),
                         std::max(0, y + (height - size.height()) / 2), size.width(), size.height());
}

} // namespace tavlero
