#pragma once
// The chat panel's window in the main table view: it holds the chat wrapper, lets the control fill it,
// and reads the server messages the frame hands to its registered windows. It paints nothing itself.

#include "companions/chat_notices.h"
#include "companions/vrx_chat_imp.h"
#include "platform/messages.h"

#include <QString>
#include <QWidget>

namespace tavlero {

namespace platform {
class Prompter;
}

class ChatControlFactory;
class ChatOutgoing;
class ChatPeople;
class ChatTable;

struct ChatViewPorts {
    ChatControlFactory& controls;
    ChatPeople& people;
    ChatOutgoing& outgoing;
    ChatTable& table;
    platform::Prompter& prompter;
    QString messageTitle;
};

class CBaseChatView final : public QWidget, public platform::MessageReceiver {
public:
    static constexpr int kControlId = 222;

    CBaseChatView(QWidget* parent, const ChatViewPorts& ports);

    // Creates the control and lays it out; the caller registers the window for the server's messages.
    void Create();

    CVrxChatImp& Chat() { return m_chat; }

    void onMessage(const platform::Message& message) override;

protected:
    bool event(QEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void paintEvent(QPaintEvent*) override {}

private:
    CVrxChatImp m_chat;
    CChatNotices m_notices;
};

} // namespace tavlero
