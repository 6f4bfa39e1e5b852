#pragma once
// A prompter that shows nothing: it keeps every prompt in the order shown and answers from the test's
// script. Each kind of prompt has its own queue of answers; when a queue is empty the default applies:
// a message box gets its first button (Ok, or Yes, Retry, Abort), a file or folder chooser is cancelled,
// a dialog gets the close box.

#include "platform/prompter.h"

#include <QString>
#include <QStringList>
#include <deque>
#include <optional>
#include <vector>

namespace tavlero::test {

struct Prompt {
    enum class Kind { MessageBox, OpenFile, SaveFile, BrowseFolder, Dialog };
    Kind kind = Kind::MessageBox;
    QString text;  // the box's text, or the dialog's text
    QString detail; // the box's informative text
    QString title; // the box's or chooser's title
    platform::MessageIcon icon = platform::MessageIcon::None;
    platform::MessageButtons buttons = platform::MessageButtons::Ok;
    QString dialogName; // for dialogs: promptName()
    QString folder;     // for choosers: the folder it starts in
    QString fileName;   // for choosers: the suggested name
    int result = 0;     // the answer given (Answer value or dialog result); choosers: 1 chosen, 0 cancelled
};

class ScriptedPrompter final : public platform::Prompter {
public:
    using Prompter::messageBox;

    // Answers for the next message boxes, in order.
    void answerBox(platform::Answer answer) { m_boxAnswers.push_back(answer); }
    // The command the next dialogs are finished with (platform::kCloseBox for the close box).
    void answerDialog(int command) { m_dialogAnswers.push_back(command); }
    // The paths the next choosers return; nullopt cancels.
    void answerPath(std::optional<QString> path) { m_pathAnswers.push_back(std::move(path)); }

    const std::vector<Prompt>& prompts() const { return m_prompts; }
    // The texts of every message box and dialog, in order.
    QStringList texts() const;
    // Answers scripted and not used yet; a test that scripted more than happened can check this.
    std::size_t unusedAnswers() const;
    void clear();

    platform::Answer messageBox(const platform::MessageBoxRequest& request) override;
    std::optional<QString> openFile(const platform::FileRequest& request) override;
    std::optional<QString> saveFile(const platform::FileRequest& request) override;
    std::optional<QString> browseFolder(const QString& title, const QString& startFolder,
                                        QObject* owner = nullptr) override;
    int runModal(platform::ModalDialog& dialog) override;

private:
    std::optional<QString> choosePath(Prompt prompt);

    std::vector<Prompt> m_prompts;
    std::deque<platform::Answer> m_boxAnswers;
    std::deque<int> m_dialogAnswers;
    std::deque<std::optional<QString>> m_pathAnswers;
};

} // namespace tavlero::test
