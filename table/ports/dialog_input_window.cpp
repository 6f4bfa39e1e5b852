/*
 * Runs the adjournment name prompt as a modal Qt window that lives on the stack. The suggested
 * name goes into the edit field first; only an accepted run writes the text back, and the returned
 * command tells the caller which way it ended.
 */
#include "table/ports/dialog_input_window.h"

#include "platform/prompter.h"
#include "records/dialog_input.h"

#include <QApplication>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tavlero {

int PresentDialogInput(CDialogInput& dialog) {
    QDialog window(QApplication::activeWindow());
    window.setObjectName(QStringLiteral("CDialogInput"));
    window.setWindowTitle(CDialogInput::Title());
    auto* label = new QLabel(CDialogInput::Label(), &window);
    auto* edit = new QLineEdit(dialog.EditText(), &window);
    edit->setObjectName(QStringLiteral("name"));
    edit->selectAll();
    auto* ok = new QPushButton(CDialogInput::ButtonCaption(), &window);
    ok->setDefault(true);
    QObject::connect(ok, &QPushButton::clicked, &window, &QDialog::accept);

    auto* row = new QHBoxLayout;
    row->addWidget(label);
    row->addWidget(edit, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok);
    auto* layout = new QVBoxLayout(&window);
    layout->addLayout(row);
    layout->addLayout(buttons);
    window.setMinimumWidth(300);

    // Escape and the window's close box both end exec() with Rejected, so the caller's
    // CDialogInput keeps its text unchanged.
    if (window.exec() != QDialog::Accepted) {
        return platform::kCloseBox;
    }
    dialog.SetEditText(edit->text());
    return CDialogInput::kCommandOk;
}

} // namespace tavlero
