#pragma once
// The chat panel's window in the main table view: it holds the chat wrapper, lets the control fill it,
// and reads the server messages that reach the table's windows (the table model passes each one on after
// acting on it). It paints nothing itself.

#include "companions/chat_notices.h"
#include "companions/vrx_chat_imp.h"

#include <QString>
#include <QWidget>

namespace tavlero {

namespace platform {
class Prompter;
}

class CMessageRev;
class ChatControlFactory;
class ChatOutgoing;
class ChatPeople;

struct ChatViewPorts {
    ChatControlFactory& controls;
    ChatPeople& people;
    ChatOutgoing& outgoing;
    platform::Prompter& prompter;
    QString messageTitle;
};

class CBaseChatView final : public QWidget {
public:
    static constexpr int kControlId = 222;

    CBaseChatView(QWidget* parent, const ChatViewPorts& ports);

    // Creates the control and lays it out; the caller hands the view the server's messages.
    void Create();

    CVrxChatImp& Chat() { return m_chat; }

    // A server message as it reaches the table's windows.
    void OnServerMessage(const CMessageRev& message);

protected:
    void resizeEvent(QResizeEvent* e) override;
    void paintEvent(QPaintEvent*) override {}

private:
    CVrxChatImp m_chat;
    CChatNotices m_notices;
};

} // namespace tavlero
