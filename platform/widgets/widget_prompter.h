#pragma once
// The prompter for the program: QMessageBox, QFileDialog, and the dialog's own modal loop.

#include "platform/prompter.h"

namespace tavlero::platform {

class WidgetPrompter final : public Prompter {
public:
    using Prompter::messageBox;

    Answer messageBox(const MessageBoxRequest& request) override;
    std::optional<QString> openFile(const FileRequest& request) override;
    std::optional<QString> saveFile(const FileRequest& request) override;
    std::optional<QString> browseFolder(const QString& title, const QString& startFolder,
                                        QObject* owner = nullptr) override;
    int runModal(ModalDialog& dialog) override;
};

} // namespace tavlero::platform
