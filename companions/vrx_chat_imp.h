#pragma once
// The chat panel's wrapper around the chat control: it creates the control inside its owner, places it,
// sends what the user types as a chat message, shows the chat messages that come back from the server,
// and offers the table the ways of writing into the chat (chat lines, notices, the lobby's advertisement
// lines, magic-action lines, text for the input).
//
// A call into the control that fails, or that comes while there is no control, is logged with the
// control's result code (kChatNoControl when there is none) and returned; nothing else happens.

#include "companions/chat_control.h"
#include "platform/widgets/vroom_imp.h"
#include "protocol/chat_body.h"
#include "protocol/server_records.h"

#include <QPointer>
#include <QString>
#include <cstdint>
#include <span>
#include <string_view>

namespace tavlero {

namespace platform {
class Prompter;
}

class ChatOutgoing;
class ChatPeople;
struct PERSON;

class CVrxChatImp final : public CVRoomImp, public ChatControlEvents {
public:
    // The message the chat posts to a window to have a magic action played again (first parameter: the
    // action's replay value).
    static constexpr int kReplayActionMessage = 2102;

    CVrxChatImp(ChatControlFactory& controls, ChatPeople& people, ChatOutgoing& outgoing,
                platform::Prompter& prompter, QString messageTitle);
    ~CVrxChatImp() override;

    // --- CVRoomImp ---
    void ApplyAppearance() override {}
    void ApplyColourSet() override {}
    // Creates the control in the owner; "创建聊天错误" when that fails, and the table goes on without chat.
    void Attach(QWidget* owner, QObject* target) override;
    void Layout(int x, int y, int width, int height) override;

    bool CreateControl(QWidget* parent);
    const PERSON* GetLocalPerson() const;
    // A record as the chat view takes it: 1 for a chat line (3021), which is shown, 0 for any other.
    int OnServerMessage(const ServerRecord& record);
    // A line that came in, decoded where it was read: appended with the sender's format.
    void ShowReceived(const ChatBody& line);
    void SendChat(const ChatFormat& format, std::int32_t ignored, std::string_view text);
    // The format's colour is in the desktop's layout; the control takes it in red-green-blue order.
    ChatResult AddAdvertLine(const ChatFormat& format, std::string_view link, std::string_view text);
    // Own line when the format's second field is the local user's id.
    ChatResult AddLine(const ChatFormat& format, std::string_view text);
    ChatResult AddNotice(const ChatFormat& format, std::string_view text);
    ChatResult InsertIntoInput(std::string_view text);
    ChatResult AddActionLine(const MagicActionLine& line);

    QWidget* ControlWindow() const { return m_window; }
    bool HasControl() const { return m_control != nullptr; }

    // --- ChatControlEvents ---
    void OnChatSend(const ChatFormat& format, std::int32_t ignored, std::string_view text) override {
        SendChat(format, ignored, text);
    }
    void OnReplayAction(std::uintptr_t value, QObject* window) override;

private:
    ChatResult Report(int entry, ChatResult result) const;
    void DropControl();

    ChatControlFactory& m_controls;
    ChatPeople& m_people;
    ChatOutgoing& m_outgoing;
    platform::Prompter& m_prompter;
    QString m_title;
    QPointer<QWidget> m_window;
    IChatControl* m_control = nullptr;
};

} // namespace tavlero
