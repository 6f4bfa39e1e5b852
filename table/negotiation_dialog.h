#pragma once
// The family of small skinned dialogs for requests, answers and notices. A member is either asked by the
// local player (request mode) or answers the other player (answer mode); a countdown answers "no" by
// itself. Modeless members destroy themselves when they close; modal runs go through the prompter.

#include "model/flow_ports.h"
#include "platform/messages.h"
#include "platform/prompter.h"
#include "platform/timers.h"
#include "protocol/connection_records.h"
#include "protocol/game_messages.h"
#include "rules/diagram.h"

#include <QLabel>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <vector>

namespace tavlero {

// The request an answering dialog answers: the requester's seat and, for a take-back, the count and the
// third value it carried, which the answer echoes. A requesting take-back dialog sends its third value
// from here.
struct AnsweredRequest {
    std::int16_t seat = 0;
    std::int16_t count = 0;
    std::int16_t third = 1;
};

class CBitmapButtonShared;
class CBitmapViewer;
class TableContext;

namespace command {
inline constexpr int kAgree = 8001;
inline constexpr int kRefuse = 8002; // also the close box and the end of a countdown
inline constexpr int kCloseNotice = 8003;
inline constexpr int kLeave = 8004;
inline constexpr int kAskLeave = 8005;
} // namespace command

// What a dialog needs of the table to send its answer.
struct DialogEnv {
    TableContext& context;
    OutgoingPort& outgoing;
    const SeatsPort& seats;
    const CBaseDiagram& diagram;
    CBitmapButtonShared& buttons;
    std::function<void()> closeTable; // the exit dialog ends the table through the main frame
    // The table model counts the local player's take-back request and says the new count.
    std::function<std::int16_t()> countTakeBack;
};

class CNegotiationDialog : public QWidget,
                           public platform::TimerReceiver,
                           public platform::MessageReceiver,
                           public platform::ModalDialog {
public:
    static constexpr int kTimerId = 9001;

    void SetText(const QString& text) { m_text = text; }
    void SetMode(bool request) { m_requestMode = request; }
    bool RequestMode() const { return m_requestMode; }
    void SetRequest(AnsweredRequest request) { m_request = request; }

    // Creates the window content, starts the countdown and shows it; returns at once.
    void ShowModeless();
    // Runs the dialog through the prompter; its result.
    int ShowModal();

    // What a click on the image button with this command id does: the member's answer, then closing.
    void Choose(int command);
    // The dialog's result: 1 after 8001, 0 otherwise.
    int Result() const { return m_result; }
    bool Closed() const { return m_closed; }
    QString ShownText() const { return m_label ? m_shown : m_text; }
    QString CountText() const { return m_count ? m_count->text() : QString(); }
    const std::vector<CBitmapViewer*>& Buttons() const { return m_buttons; }
    CBitmapViewer* CloseBox() const { return m_closeBox; }

    void onTimer(int id) override;
    // The image buttons' presses arrive as posted button-down messages with their command id.
    void onMessage(const platform::Message& message) override;
    QString promptText() const override { return ShownText(); }
    int execModal() override;
    int finishModal(int command) override;

    struct ButtonSpec {
        int command;
        QString caption;
        QString tooltip;
        QRect rect;
    };
    // The answer buttons as they were made, in the order of Buttons().
    const std::vector<ButtonSpec>& ButtonLayout() const { return m_layout; }

protected:
    enum class CountStyle { TextThenSeconds, SecondsThenText, CountControl };

    CNegotiationDialog(DialogEnv env, QString defaultText, QString paintedTitle, int countdown,
                       CountStyle style);

    // The member's reaction to a command; the dialog closes afterwards.
    virtual void Answer(int command) = 0;
    // The member's window size and buttons; called when the window content is made.
    virtual QSize DialogSize() const { return {220, 115}; }
    virtual std::vector<ButtonSpec> Layout(QSize size) const;
    virtual QString TextToShow() const { return m_text; }
    // What the text control shows when the window is made.
    virtual QString OpeningText() const { return TextToShow(); }
    virtual bool Draggable() const { return true; }
    virtual bool PaintsTitle() const { return true; }
    // The notice closes without answering when its time is up.
    virtual int ExpiryCommand() const { return command::kRefuse; }
    // Modal members run their countdown only when they say so.
    virtual bool CountsDownWhenModal() const { return false; }

    bool event(QEvent* e) override;
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;

    void Build();
    void StartCountdown();
    void ShowSeconds(int secondsLeft);
    void ShowText(const QString& text);
    void Close();
    static std::vector<ButtonSpec> TwoButtons(QSize size, bool request);

    DialogEnv m_env;
    QString m_requestTitle, m_answerTitle; // window titles
    QString m_text;
    QString m_paintedTitle;
    bool m_requestMode = true;
    bool m_modal = false;
    int m_countdown;
    int m_counter = 0;
    CountStyle m_style;
    AnsweredRequest m_request;
    int m_result = 0;
    bool m_closed = false;
    bool m_built = false;
    QLabel* m_label = nullptr;
    QString m_shown; // the text control's text
    QLabel* m_count = nullptr;
    CBitmapViewer* m_closeBox = nullptr;
    std::vector<CBitmapViewer*> m_buttons;
    std::vector<ButtonSpec> m_layout;
    bool m_dragging = false;
    QPoint m_dragFrom;
};

// Take-back: request 636, answer 637.
class CDialogBackPace final : public CNegotiationDialog {
public:
    explicit CDialogBackPace(DialogEnv env);
    QString promptName() const override { return QStringLiteral("CDialogBackPace"); }

protected:
    void Answer(int command) override;
    QString TextToShow() const override;
    bool PaintsTitle() const override { return false; }
};

// Colour swap: request 616, answer 617.
class CDialogExchange final : public CNegotiationDialog {
public:
    explicit CDialogExchange(DialogEnv env);
    QString promptName() const override { return QStringLiteral("CDialogExchange"); }

protected:
    void Answer(int command) override;
};

// Draw: request 641, answer 642 with the offer's fields.
class CDialogPeace final : public CNegotiationDialog {
public:
    explicit CDialogPeace(DialogEnv env);
    QString promptName() const override { return QStringLiteral("CDialogPeace"); }

protected:
    void Answer(int command) override;
    // Opens with the whole countdown already in front of the text.
    QString OpeningText() const override;
};

// A notice with one button.
class CDialogInformation final : public CNegotiationDialog {
public:
    explicit CDialogInformation(DialogEnv env);
    QString promptName() const override { return QStringLiteral("CDialogInformation"); }

protected:
    void Answer(int) override {}
    std::vector<ButtonSpec> Layout(QSize size) const override;
    int ExpiryCommand() const override { return command::kCloseNotice; }
};

// A modal confirmation with its own countdown; result 1 for 8001.
class CDialogVerify final : public CNegotiationDialog {
public:
    CDialogVerify(DialogEnv env, QString yesCaption = {}, QString noCaption = {});
    QString promptName() const override { return QStringLiteral("CDialogVerify"); }
    // What the modal run does first; open for tests, which drive the countdown on virtual time.
    void BeginModalCountdown();

protected:
    void Answer(int) override {}
    std::vector<ButtonSpec> Layout(QSize size) const override;
    bool CountsDownWhenModal() const override { return true; }
    void onTimer(int id) override;

private:
    QString m_yes, m_no;
    int m_left = 20;
};

// Leaving a game: request (modal, from the close box) and answer (modeless, to 3031).
class CGameCloseDialog final : public CNegotiationDialog {
public:
    explicit CGameCloseDialog(DialogEnv env);
    QString promptName() const override { return QStringLiteral("CGameCloseDialog"); }
    bool LiveGame() const;

protected:
    void Answer(int command) override;
    QSize DialogSize() const override;
    std::vector<ButtonSpec> Layout(QSize size) const override;
};

// Answer to a resume request: 623.
class CDialogResumeAnswer final : public CNegotiationDialog {
public:
    explicit CDialogResumeAnswer(DialogEnv env);
    QString promptName() const override { return QStringLiteral("CDialogResumeAnswer"); }

protected:
    void Answer(int command) override;
    bool Draggable() const override { return false; }
};

// Answer to an adjournment request: 647.
class CDialogResumeExit final : public CNegotiationDialog {
public:
    explicit CDialogResumeExit(DialogEnv env);
    QString promptName() const override { return QStringLiteral("CDialogResumeExit"); }

protected:
    void Answer(int command) override;
    std::vector<ButtonSpec> Layout(QSize size) const override;
    bool Draggable() const override { return false; }
};

} // namespace tavlero
