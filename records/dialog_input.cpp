/*
 * Runs the name dialog through its presenter and settles which text counts as the answer once the
 * closing command is known.
 */
#include "records/dialog_input.h"

namespace tavlero {

CDialogInput::CDialogInput(QString initialText, Presenter presenter)
    : m_presenter(std::move(presenter)), m_initial(std::move(initialText)), m_edit(m_initial),
      m_result(m_initial) {}

QString CDialogInput::Title() {
    return QStringLiteral("请输入续盘名称");
}
QString CDialogInput::Label() {
    return QStringLiteral("封盘名：");
}
QString CDialogInput::ButtonCaption() {
    return QStringLiteral("确定");
}

int CDialogInput::execModal() {
    return finishModal(m_presenter ? m_presenter(*this) : platform::kCloseBox);
}

int CDialogInput::finishModal(int command) {
    // Set anew on each close, so cancelling a second run drops a name accepted earlier.
    m_result = command == kCommandOk ? m_edit : m_initial;
    return command;
}

} // namespace tavlero
