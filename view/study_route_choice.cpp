/*
 * Runs the route dialog modally over the active window and returns the prompter's result.
 */
#include "view/study_route_choice.h"

#include "platform/prompter.h"
#include "platform/table_context.h"
#include "table/board/promote_dlg.h"

#include <QApplication>

namespace tavlero {

int CStudyRouteChoice::ChooseRoute(const std::vector<std::vector<int>>& routes,
                                   const std::function<void(const std::vector<int>&)>& preview) {
    // Null when no window of the program is active; the fallback is a QPointer, null once its
    // widget is destroyed.
    QWidget* parent = QApplication::activeWindow();
    if (parent == nullptr) {
        parent = m_fallback;
    }
    CPromoteDlg dialog(m_table, m_buttons, routes, preview, parent);
    return m_table.GetPrompter().runModal(dialog);
}

} // namespace tavlero
