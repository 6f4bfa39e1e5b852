#pragma once
// The message dialog of an action with a default message: the preview, the receiver (a menu of
// everybody and the people at the table), the message box with the length it allows, and the preview,
// send and close places of the skin.

#include "actions/action_catalogue.h"
#include "platform/prompter.h"
#include "protocol/action_records.h"

#include <QDialog>
#include <QTextEdit>
#include <functional>

class QMovie;
class QBuffer;
class QLabel;

namespace tavlero {

class CActionSkin;
class PersonDirectory;

// The message box: repaints all of itself when it scrolls, so its plain background never smears.
class CSolidBkEdit final : public QTextEdit {
public:
    explicit CSolidBkEdit(QWidget* parent);

protected:
    void scrollContentsBy(int dx, int dy) override;
};

class CDialogActionWord final : public QDialog, public platform::ModalDialog {
public:
    static constexpr int kSend = 1;
    static constexpr int kClose = 2;
    static constexpr int kPreview = 3;
    using Act = std::function<void(const MagicActionRecord&)>;

    CDialogActionWord(QWidget* owner, const ActionItem& item, const CActionSkin& skin, const PersonDirectory& people,
                      const MagicActionRecord& record, const std::string& myNickname, platform::Prompter& prompter);
    ~CDialogActionWord() override;
    void SetActions(Act play, Act send) {
        m_play = std::move(play);
        m_send = std::move(send);
    }

    std::uint32_t Receiver() const { return m_record.receiverId; }
    QString ReceiverName() const;
    void SetReceiver(std::uint32_t personId); // 0, or a person of the directory
    QString LengthText() const;
    CSolidBkEdit& Edit() { return *m_edit; }
    // The record as the message box holds it now: at most the longest message in bytes, and 199.
    MagicActionRecord Record() const;
    // The receiver menu's entries: "大家", a separator (empty), the nick names.
    QStringList ReceiverMenu() const;

    // The three places; false when the text was refused.
    bool OnPreview();
    bool OnSend();
    void OnClose();

    // --- platform::ModalDialog ---
    QString promptName() const override { return QStringLiteral("CDialogActionWord"); }
    QString promptText() const override { return m_edit->toPlainText(); }
    int execModal() override { return exec(); }
    int finishModal(int command) override;

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;

private:
    bool TextRefused();

    const ActionItem& m_item;
    const CActionSkin& m_skin;
    const PersonDirectory& m_people;
    platform::Prompter& m_prompter;
    MagicActionRecord m_record;
    CSolidBkEdit* m_edit = nullptr;
    QLabel* m_preview = nullptr;
    QBuffer* m_previewBytes = nullptr;
    QMovie* m_movie = nullptr;
    Act m_play;
    Act m_send;
};

} // namespace tavlero
