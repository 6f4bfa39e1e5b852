#include "records/dialog_input.h"

namespace tavlero {
namespace {

CDialogInput::Presenter& InstalledPresenter() {
    static CDialogInput::Presenter presenter;
    return presenter;
}

} // namespace

CDialogInput::CDialogInput(QString initialText)
    : m_initial(std::move(initialText)), m_edit(m_initial), m_result(m_initial) {}

QString CDialogInput::Title() {
    return QStringLiteral("请输入续盘名称");
}
QString CDialogInput::Label() {
    return QStringLiteral("封盘名：");
}
QString CDialogInput::ButtonCaption() {
    return QStringLiteral("确定");
}

void CDialogInput::SetPresenter(Presenter presenter) {
    InstalledPresenter() = std::move(presenter);
}

int CDialogInput::execModal() {
    const Presenter& presenter = InstalledPresenter();
    return finishModal(presenter ? presenter(*this) : platform::kCloseBox);
}

int CDialogInput::finishModal(int command) {
    m_result = command == kCommandOk ? m_edit : m_initial;
    return command;
}

} // namespace tavlero
