/*
 * Each prompt takes the front answer of its queue, or a default when the queue is empty, and joins
 * one shared list with its result. The three choosers differ only in what they record and meet in
 * choosePath. Dialogs go further: runModal hands the command to the dialog's own finishModal and
 * records what that returns. Answers must be queued before the code under test raises the prompt.
 */
#include "tests/support/scripted_prompter.h"

namespace tavlero::test {

using platform::Answer;
using platform::MessageButtons;

namespace {
Answer FirstButton(MessageButtons buttons) {
    switch (buttons) {
    case MessageButtons::Ok:
    case MessageButtons::OkCancel:
        return Answer::Ok;
    case MessageButtons::YesNo:
    case MessageButtons::YesNoCancel:
        return Answer::Yes;
    case MessageButtons::RetryCancel:
        return Answer::Retry;
    case MessageButtons::AbortRetryIgnore:
        return Answer::Abort;
    }
    // Reached only by a value outside the cases above.
    return Answer::Ok;
}
} // namespace

// Choosers are left out because they record a title but no text.
QStringList ScriptedPrompter::texts() const {
    QStringList out;
    for (const Prompt& p : m_prompts) {
        if (p.kind == Prompt::Kind::MessageBox || p.kind == Prompt::Kind::Dialog) {
            out << p.text;
        }
    }
    return out;
}

// Prompts answered by default do not change this number, so zero does not show that every prompt
// was scripted.
std::size_t ScriptedPrompter::unusedAnswers() const {
    return m_boxAnswers.size() + m_dialogAnswers.size() + m_pathAnswers.size();
}

void ScriptedPrompter::clear() {
    m_prompts.clear();
    m_boxAnswers.clear();
    m_dialogAnswers.clear();
    m_pathAnswers.clear();
}

Answer ScriptedPrompter::messageBox(const platform::MessageBoxRequest& request) {
    // The default is replaced by a scripted answer, which is returned as given without a check
    // against the box's buttons.
    Answer answer = FirstButton(request.buttons);
    if (!m_boxAnswers.empty()) {
        answer = m_boxAnswers.front();
        m_boxAnswers.pop_front();
    }
    Prompt p;
    p.kind = Prompt::Kind::MessageBox;
    p.text = request.text;
    p.detail = request.detail;
    p.title = request.title;
    p.icon = request.icon;
    p.buttons = request.buttons;
    p.result = static_cast<int>(answer);
    m_prompts.push_back(p);
    return answer;
}

std::optional<QString> ScriptedPrompter::choosePath(Prompt prompt) {
    std::optional<QString> path;
    // A queued nullopt is an entry like the others: it is used up and cancels one chooser. After
    // nullopt and then a path, the first chooser is cancelled and the second gets the path.
    if (!m_pathAnswers.empty()) {
        path = m_pathAnswers.front();
        m_pathAnswers.pop_front();
    }
    prompt.result = path.has_value() ? 1 : 0;
    m_prompts.push_back(prompt);
    return path;
}

std::optional<QString> ScriptedPrompter::openFile(const platform::FileRequest& request) {
    Prompt p;
    p.kind = Prompt::Kind::OpenFile;
    p.title = request.title;
    p.folder = request.folder;
    p.fileName = request.fileName;
    return choosePath(p);
}

std::optional<QString> ScriptedPrompter::saveFile(const platform::FileRequest& request) {
    Prompt p;
    p.kind = Prompt::Kind::SaveFile;
    p.title = request.title;
    p.folder = request.folder;
    p.fileName = request.fileName;
    return choosePath(p);
}

std::optional<QString> ScriptedPrompter::browseFolder(const QString& title, const QString& startFolder,
                                                      QObject*) {
    Prompt p;
    p.kind = Prompt::Kind::BrowseFolder;
    p.title = title;
    p.folder = startFolder;
    return choosePath(p);
}

int ScriptedPrompter::runModal(platform::ModalDialog& dialog) {
    int command = platform::kCloseBox;
    // The command is taken off the queue before finishModal runs, so a dialog opened from inside
    // this one gets the next command.
    if (!m_dialogAnswers.empty()) {
        command = m_dialogAnswers.front();
        m_dialogAnswers.pop_front();
    }
    // Recorded before the dialog acts, so prompts the dialog raises itself come after it.
    const std::size_t index = m_prompts.size();
    Prompt p;
    p.kind = Prompt::Kind::Dialog;
    p.dialogName = dialog.promptName();
    p.text = dialog.promptText();
    m_prompts.push_back(p);
    const int result = dialog.finishModal(command);
    // The entry is found again by index because prompts raised in finishModal can make the vector
    // grow and move its elements. If this dialog is entry 2 and it raises a box, the box becomes
    // entry 3 and the result still goes to 2.
    m_prompts[index].result = result;
    return result;
}

} // namespace tavlero::test
