#pragma once
// The name dialog asked when a game is adjourned (dialog 219): one edit field, one button. This is
// the dialog's content and its rules; the window that shows it comes from the program's widget layer
// as the presenter, and tests drive it through the prompter.

#include "platform/prompter.h"

#include <QString>
#include <functional>

namespace tavlero {

class CDialogInput final : public platform::ModalDialog {
public:
    static constexpr int kResourceId = 219;
    static constexpr int kCommandOk = 1; // the "确定" button

    // Shows the dialog modally, lets the user edit through SetEditText and returns the command it
    // was closed with. Without one, the dialog closes at once as by its close box.
    using Presenter = std::function<int(CDialogInput&)>;

    explicit CDialogInput(QString initialText, Presenter presenter = {});

    static QString Title();
    static QString Label();
    static QString ButtonCaption();

    // What the field holds now: the initial text until the user types.
    const QString& EditText() const { return m_edit; }
    void SetEditText(QString text) { m_edit = std::move(text); }
    // The field's text when the dialog was closed with "确定"; the initial text after any other way
    // of closing it.
    const QString& Result() const { return m_result; }

    QString promptName() const override { return QStringLiteral("CDialogInput"); }
    QString promptText() const override { return Label(); }
    int execModal() override;
    int finishModal(int command) override;

private:
    Presenter m_presenter;
    QString m_initial;
    QString m_edit;
    QString m_result;
};

} // namespace tavlero
