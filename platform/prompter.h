#pragma once
// Everything that stops the table to ask the user: message boxes, the file and folder choosers, and
// running a dialog modally. The program shows real dialogs; tests answer from a script and keep every
// text that was shown.

#include <QObject>
#include <QString>
#include <optional>

namespace tavlero::platform {

enum class MessageIcon { None, Information, Question, Warning, Error };
enum class MessageButtons { Ok, OkCancel, YesNo, YesNoCancel, RetryCancel, AbortRetryIgnore };
// The values of the classic message-box answers, so they can travel as plain integers.
enum class Answer : int { Ok = 1, Cancel = 2, Abort = 3, Retry = 4, Ignore = 5, Yes = 6, No = 7 };

struct MessageBoxRequest {
    QString text;
    QString title;
    MessageIcon icon = MessageIcon::None;
    MessageButtons buttons = MessageButtons::Ok;
    QObject* owner = nullptr; // the window the box belongs to, or none
    // Shown under the text in smaller type: why something failed, where the text is fixed and says only
    // that it did.
    QString detail{};
};

struct FileRequest {
    QString title;
    QString folder;   // the folder to start in
    QString fileName; // a suggested name (saving) or empty
    QString filter;   // "记录文件 (*.dra)" style; several separated by ";;"
    QObject* owner = nullptr;
};

// The command a dialog is finished with when the user closes it by its close box; each dialog maps it to
// its own close command.
inline constexpr int kCloseBox = -1;

// A dialog that can be run modally through the prompter. The table's dialogs implement it.
class ModalDialog {
public:
    // The dialog's class name ("CDialogVerify"), so a script can tell dialogs apart.
    virtual QString promptName() const = 0;
    // The text the dialog shows, as shown.
    virtual QString promptText() const = 0;
    // The program: show the dialog and wait until it closes; its result.
    virtual int execModal() = 0;
    // Tests: act as if the user had pressed the control with that command id, with everything the dialog
    // does on that press; the result execModal would then have returned.
    virtual int finishModal(int command) = 0;

protected:
    ~ModalDialog() = default;
};

class Prompter {
public:
    virtual ~Prompter() = default;

    virtual Answer messageBox(const MessageBoxRequest& request) = 0;
    // The chosen path, or nothing when the user cancelled.
    virtual std::optional<QString> openFile(const FileRequest& request) = 0;
    virtual std::optional<QString> saveFile(const FileRequest& request) = 0;
    virtual std::optional<QString> browseFolder(const QString& title, const QString& startFolder,
                                                QObject* owner = nullptr) = 0;
    virtual int runModal(ModalDialog& dialog) = 0;

    Answer messageBox(const QString& text, const QString& title, MessageIcon icon = MessageIcon::None,
                      MessageButtons buttons = MessageButtons::Ok) {
        return messageBox(MessageBoxRequest{text, title, icon, buttons, nullptr});
    }
};

} // namespace tavlero::platform
