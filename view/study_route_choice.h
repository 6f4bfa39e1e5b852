#pragma once
// The route choice of the study board: the table's route choice dialog, run modally over the window the
// user is working in (the study dialog), previewing on the study board.

#include "study/study_services.h"

#include <QPointer>
#include <QWidget>

namespace tavlero {

class CBitmapButtonShared;
class TableContext;

class CStudyRouteChoice final : public StudyRouteChooser {
public:
    // `fallback` owns the dialog when no window of the program is active.
    CStudyRouteChoice(TableContext& table, CBitmapButtonShared& buttons, QWidget* fallback)
        : m_table(table), m_buttons(buttons), m_fallback(fallback) {}

    int ChooseRoute(const std::vector<std::vector<int>>& routes,
                    const std::function<void(const std::vector<int>&)>& preview) override;

private:
    TableContext& m_table;
    CBitmapButtonShared& m_buttons;
    QPointer<QWidget> m_fallback;
};

} // namespace tavlero
