#pragma once
// What the frame's connection logic asks of the table around it: the game flow's dialogs, saving the
// game, the chat's notices and the skin's title for message boxes. Message boxes themselves go through
// the table's prompter. The frame window implements this with the real dialogs; tests record the calls.

#include <QString>
#include <cstdint>

namespace tavlero {

enum class FrameSave { kFinished, kAs };

class FrameHost {
public:
    virtual ~FrameHost() = default;

    // The confirmation dialog (CDialogVerify), modal. Empty button texts keep the dialog's own. True when
    // the user agreed.
    virtual bool Verify(const QString& text, const QString& agreeText, const QString& refuseText) = 0;
    // The notice dialog (CDialogInformation), modal.
    virtual void Inform(const QString& text) = 0;
    // The exit dialog (CGameCloseDialog), modeless, answering the request of the player in that seat.
    virtual void OpenExitAnswer(std::int16_t requesterSeat, const QString& text) = 0;
    // The exit dialog, modal, asking the opponent; it sends what it sends and calls CloseTable itself.
    virtual void RunExitRequest() = 0;

    virtual void SaveGame(FrameSave mode) = 0;
    // A notice in the chat, in red.
    virtual void ChatNotice(const QString& text) = 0;
    // The title of the table's message boxes.
    virtual QString SkinTitle() const = 0;
};

} // namespace tavlero
