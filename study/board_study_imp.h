#pragma once
// The study board's panel: it makes the study board at the starting position and, once attached to an
// owner window, shows it there as control 104, centred in the rectangle it is laid out in.

#include "platform/widgets/vroom_imp.h"
#include "study/chn_chess_board_study.h"

#include <QPointer>
#include <memory>

namespace tavlero {

inline constexpr int kStudyPanelControlId = 103;

class CBaseBoardStudyImp : public CVRoomImp {
public:
    CBaseBoardStudyImp(const StudyTableFacts& facts, const StudyServices& services);
    ~CBaseBoardStudyImp() override;

    void ApplyAppearance() override {}
    void ApplyColourSet() override {}
    // The board becomes a visible child of the owner with control id 104.
    void Attach(QWidget* owner, QObject* target) override;
    // Centres the board, at its own size, in the rectangle; a negative corner is raised to 0.
    void Layout(int x, int y, int width, int height) override;

    // The panel's own window: a hidden child of the parent with control id 103.
    void CreateHidden(QWidget* parent);
    QWidget* PanelWindow() const { return m_window; }

    CChnChessBoardStudy* Board() const { return m_alive ? m_board.get() : nullptr; }

private:
    std::unique_ptr<CChnChessBoardStudy> m_board;
    // Cleared when an owner destroys the board with itself.
    QPointer<QWidget> m_alive;
    QPointer<QWidget> m_window;
};

class CChnBoardStudyImp final : public CBaseBoardStudyImp {
public:
    using CBaseBoardStudyImp::CBaseBoardStudyImp;
};

} // namespace tavlero
