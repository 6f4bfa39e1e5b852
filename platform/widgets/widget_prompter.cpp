/*
 * Turns the program's prompt requests into Qt dialogs and their outcomes back into the program's
 * own types. A message box goes through the two ToQt() mappings on the way in and FromQt() on the
 * way out. The file and folder dialogs share Chosen(), which makes a cancelled dialog an empty
 * optional. Message boxes and file dialogs hold the caller until they close, while the event loop
 * goes on running.
 */
#include "platform/widgets/widget_prompter.h"

#include <QFileDialog>
#include <QMessageBox>
#include <QWidget>

namespace tavlero::platform {

namespace {

// A null owner, or one that is not a widget, gives nullptr, and the dialog then opens without a
// parent.
QWidget* OwnerWidget(QObject* owner) {
    return qobject_cast<QWidget*>(owner);
}

QMessageBox::Icon ToQt(MessageIcon icon) {
    switch (icon) {
    case MessageIcon::Information:
        return QMessageBox::Information;
    case MessageIcon::Question:
        return QMessageBox::Question;
    case MessageIcon::Warning:
        return QMessageBox::Warning;
    case MessageIcon::Error:
        return QMessageBox::Critical;
    case MessageIcon::None:
        break;
    }
    // Reached for None and for a value outside the enum.
    return QMessageBox::NoIcon;
}

QMessageBox::StandardButtons ToQt(MessageButtons buttons) {
    switch (buttons) {
    case MessageButtons::Ok:
        return QMessageBox::Ok;
    case MessageButtons::OkCancel:
        return QMessageBox::Ok | QMessageBox::Cancel;
    case MessageButtons::YesNo:
        return QMessageBox::Yes | QMessageBox::No;
    case MessageButtons::YesNoCancel:
        return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    case MessageButtons::RetryCancel:
        return QMessageBox::Retry | QMessageBox::Cancel;
    case MessageButtons::AbortRetryIgnore:
        return QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore;
    }
    return QMessageBox::Ok;
}

// The box closed without a button (Escape, close box) answers like Cancel where there is one.
Answer FromQt(int button, MessageButtons buttons) {
    switch (button) {
    case QMessageBox::Ok:
        return Answer::Ok;
    case QMessageBox::Cancel:
        return Answer::Cancel;
    case QMessageBox::Yes:
        return Answer::Yes;
    case QMessageBox::No:
        return Answer::No;
    case QMessageBox::Retry:
        return Answer::Retry;
    case QMessageBox::Abort:
        return Answer::Abort;
    case QMessageBox::Ignore:
        return Answer::Ignore;
    default:
        break;
    }
    // No known button came back, so the set that was shown decides: YesNo has no Cancel and gives
    // No, while YesNoCancel falls to the default and gives Cancel.
    switch (buttons) {
    case MessageButtons::Ok:
        return Answer::Ok;
    case MessageButtons::YesNo:
        return Answer::No;
    case MessageButtons::AbortRetryIgnore:
        return Answer::Abort;
    default:
        return Answer::Cancel;
    }
}

std::optional<QString> Chosen(const QString& path) {
    // QFileDialog's static functions report a cancel as an empty string, so callers never get an
    // empty path.
    if (path.isEmpty()) {
        return std::nullopt;
    }
    return path;
}

QString StartPath(const FileRequest& request) {
    if (request.fileName.isEmpty()) {
        return request.folder;
    }
    if (request.folder.isEmpty()) {
        return request.fileName;
    }
    // Folder "/games" and name "a.pdn" give "/games/a.pdn": the dialog opens in that folder with
    // the name filled in.
    return request.folder + "/" + request.fileName;
}

} // namespace

Answer WidgetPrompter::messageBox(const MessageBoxRequest& request) {
    QMessageBox box(ToQt(request.icon), request.title, request.text, ToQt(request.buttons),
                    OwnerWidget(request.owner));
    box.setInformativeText(request.detail);
    // With standard buttons exec() returns the StandardButton value itself, which FromQt()
    // compares directly.
    return FromQt(box.exec(), request.buttons);
}

std::optional<QString> WidgetPrompter::openFile(const FileRequest& request) {
    return Chosen(QFileDialog::getOpenFileName(OwnerWidget(request.owner), request.title, StartPath(request),
                                               request.filter));
}

std::optional<QString> WidgetPrompter::saveFile(const FileRequest& request) {
    return Chosen(QFileDialog::getSaveFileName(OwnerWidget(request.owner), request.title, StartPath(request),
                                               request.filter));
}

std::optional<QString> WidgetPrompter::browseFolder(const QString& title, const QString& startFolder,
                                                    QObject* owner) {
    return Chosen(QFileDialog::getExistingDirectory(OwnerWidget(owner), title, startFolder));
}

int WidgetPrompter::runModal(ModalDialog& dialog) {
    return dialog.execModal();
}

} // namespace tavlero::platform
