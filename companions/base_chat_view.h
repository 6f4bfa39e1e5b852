#pragma once
// The chat panel's window in the main table view: it holds the chat wrapper, lets the control fill it,
// and writes what the table hears into it. It owns the chat's records, which the frame's connection
// posts to it directly (protocol/connection/record_owners.h): the chat lines (3021), and the notices of
// who came back in (3002), who dropped out (3016) and the anti-addiction warnings (3045). Who arrives and
// who leaves it hears from the registry's people feed. What the messages mean for the table (the
// opponent-dropped flag) is the table model's. It paints nothing itself.

#include "companions/vrx_chat_imp.h"
#include "platform/messages.h"
#include "protocol/server_records.h"

#include <QString>
#include <QWidget>
#include <cstdint>
#include <string>

namespace tavlero {

namespace platform {
class Prompter;
}

class CMessageRev;
class ChatControlFactory;
class ChatOutgoing;
class ChatPeople;
class PeopleFeed;
struct TablePerson;

struct ChatViewPorts {
    ChatControlFactory& controls;
    ChatPeople& people;
    ChatOutgoing& outgoing;
    platform::Prompter& prompter;
    QString messageTitle;
};

class CBaseChatView final : public QWidget, public platform::MessageReceiver {
public:
    static constexpr int kControlId = 222;

    CBaseChatView(QWidget* parent, const ChatViewPorts& ports);

    // Creates the control and lays it out.
    void Create();
    // Writes who arrives and who leaves from now on.
    void Follow(const PeopleFeed& people);

    CVrxChatImp& Chat() { return m_chat; }

    // A chat record as the connection posts it; any other record writes nothing.
    void OnServerMessage(const CMessageRev& message);
    void onMessage(const platform::Message& message) override;

protected:
    bool event(QEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void paintEvent(QPaintEvent*) override {}

private:
    void On(const Incoming<MSG_PERSON_ENTERED>& incoming);
    void On(const Incoming<MSG_PERSON_DISCONNECTED>& incoming);
    void On(const Incoming<MSG_PLAYTIME_NOTICE>& incoming);
    template <MessageType Type> void On(const Incoming<Type>&) {}
    void OnArrived(const TablePerson& person);
    void OnLeaving(std::uint32_t id);

    // A table notice in the default format with the colour.
    void Write(std::int32_t colour, const std::string& text);

    ChatPeople& m_people;
    CVrxChatImp m_chat;
};

} // namespace tavlero
