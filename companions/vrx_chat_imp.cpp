/*
 * Joins the chat control to the table's chat traffic. Attach creates the control through the
 * factory and initialises it; from then on typed text arrives as an event, becomes a ChatBody in
 * SendChat and leaves through the outgoing port. Lines from the server come in at OnServerMessage
 * and pass through ShowReceived to AddNotice. The writing methods share one pattern: test that the
 * control is there, call it, and let Report log and return the result.
 */
#include "companions/vrx_chat_imp.h"

#include "companions/chat_lines.h"
#include "companions/chat_ports.h"
#include "companions/companions_log.h"
#include "companions/received_chat.h"
#include "platform/gbk.h"
#include "platform/messages.h"
#include "platform/prompter.h"
#include "protocol/person.h"
#include "protocol/chat_body.h"

#include <QWidget>
#include <vector>

namespace tavlero {

namespace {

constexpr const char* kCannotCreate = "创建聊天错误";

// Where the chat entries sit in the control's table, for the log.
enum Entry { kAddChatLine = 11, kInitialise = 16, kAddAdvertLine = 19, kPutIntoInput = 22, kAddActionLine = 39 };

} // namespace

CVrxChatImp::CVrxChatImp(ChatControlFactory& controls, ChatPeople& people, ChatOutgoing& outgoing,
                         platform::Prompter& prompter, QString messageTitle)
    : m_controls(controls), m_people(people), m_outgoing(outgoing), m_prompter(prompter),
      m_title(std::move(messageTitle)) {}

CVrxChatImp::~CVrxChatImp() {
    // The control window is the owner's child and goes with it; the wrapper only lets go of it.
    m_control = nullptr;
}

void CVrxChatImp::Attach(QWidget* owner, QObject* target) {
    m_owner = owner;
    m_target = target;
    if (!CreateControl(owner)) {
        m_prompter.messageBox(QString::fromUtf8(kCannotCreate), m_title, platform::MessageIcon::Error);
    }
}

// The interface pointer is cleared first, so no call goes to a control on its way out. deleteLater
// leaves the window alive until control returns to the event loop, and hiding it takes it off the
// screen meanwhile. With no window this does nothing harmful, so CreateControl can begin with it.
void CVrxChatImp::DropControl() {
    m_control = nullptr;
    if (m_window) {
        m_window->hide();
        m_window->deleteLater();
    }
    m_window = nullptr;
}

bool CVrxChatImp::CreateControl(QWidget* parent) {
    DropControl();
    QWidget* window = m_controls.CreateChatControl(parent, *this);
    if (window == nullptr) {
        return false;
    }
    // Stored before the interface is asked for, so that DropControl can remove the window when a
    // later step fails.
    m_window = window;
    // The window takes no room until Layout gives it a place.
    window->setGeometry(0, 0, 0, 0);
    window->show();
    m_control = QueryChatControl(window);
    if (m_control == nullptr) {
        qCWarning(lcCompanions) << "the chat control offers no chat interface";
        DropControl();
        return false;
    }
    // Anything but kChatOk drops the control, while Report logs negative results only.
    if (Report(kInitialise, m_control->Initialise(1)) != kChatOk) {
        DropControl();
        return false;
    }
    return true;
}

void CVrxChatImp::Layout(int x, int y, int width, int height) {
    if (m_window) {
        m_window->setGeometry(x, y, width, height);
    }
}

const PERSON* CVrxChatImp::GetLocalPerson() const {
    return m_people.LocalPerson();
}

// Hands the result back unchanged, so a call can be wrapped in it and returned. A failure is
// printed as its unsigned bit pattern: -1 appears as 0xffffffff.
ChatResult CVrxChatImp::Report(int entry, ChatResult result) const {
    if (result < 0) {
        qCWarning(lcCompanions, "chat control entry %d failed: 0x%08x", entry, static_cast<unsigned>(result));
    }
    return result;
}

void CVrxChatImp::SendChat(const ChatFormat& format, std::int32_t, std::string_view text) {
    // The cut is made on the typed text alone, before the speaker's prefix is joined to it.
    const std::string_view typed = CutGbk(text, kChatLineBytes);
    if (!m_outgoing.CanChat()) {
        return;
    }
    const PERSON* me = GetLocalPerson();
    if (me == nullptr) {
        return; // nobody to speak for
    }
    ChatBody chat;
    chat.fontFace = format.fontFace;
    chat.colour = format.colour;
    chat.fontSize = format.fontSize;
    chat.style = format.style;
    // Id and seat come from the local person; the senderId in the control's format is not used.
    chat.senderId = me->id;
    chat.seatno = me->seatno;
    chat.watchno = me->watchno;
    chat.text = ChatLine(ChatPrefix(*me), typed);
    // The line is shown when the server sends it back, like everybody else's.
    const std::vector<std::uint8_t> body = chat.Encode();
    m_outgoing.SendChat(body);
}

int CVrxChatImp::OnServerMessage(const ServerRecord& record) {
    const auto* line = std::get_if<Incoming<MSG_CHAT>>(&record);
    if (line == nullptr) {
        return 0;
    }
    ShowReceived(line->record);
    return 1;
}

// Going through AddNotice means the line is not marked as own, even when the local user sent it.
void CVrxChatImp::ShowReceived(const ChatBody& line) {
    const ReceivedChat chat = ReceivedChatOf(line);
    AddNotice(chat.format, chat.text);
}

ChatResult CVrxChatImp::AddAdvertLine(const ChatFormat& format, std::string_view link, std::string_view text) {
    // Both are tested because m_window, a QPointer, turns null by itself when the owner deletes
    // the window, while the plain m_control would keep its old value.
    if (!m_window || m_control == nullptr) {
        return Report(kAddAdvertLine, kChatNoControl);
    }
    // The colour is converted in a copy, so the caller's format stays in the desktop's order.
    ChatFormat rgb = format;
    rgb.colour = ToRgbOrder(format.colour);
    return Report(kAddAdvertLine, m_control->AddAdvertLine(rgb, link, text));
}

ChatResult CVrxChatImp::AddLine(const ChatFormat& format, std::string_view text) {
    if (!m_window || m_control == nullptr) {
        return Report(kAddChatLine, kChatNoControl);
    }
    const PERSON* me = GetLocalPerson();
    // Without a local person the line counts as somebody else's.
    const bool own = me != nullptr && format.second == me->id;
    return Report(kAddChatLine, m_control->AddChatLine(format, own, text));
}

ChatResult CVrxChatImp::AddNotice(const ChatFormat& format, std::string_view text) {
    if (!m_window || m_control == nullptr) {
        return Report(kAddChatLine, kChatNoControl);
    }
    return Report(kAddChatLine, m_control->AddChatLine(format, false, text));
}

ChatResult CVrxChatImp::InsertIntoInput(std::string_view text) {
    if (!m_window || m_control == nullptr) {
        return Report(kPutIntoInput, kChatNoControl);
    }
    return Report(kPutIntoInput, m_control->PutIntoInput(text));
}

ChatResult CVrxChatImp::AddActionLine(const MagicActionLine& line) {
    if (!m_window || m_control == nullptr) {
        return Report(kAddActionLine, kChatNoControl);
    }
    return Report(kAddActionLine, m_control->AddActionLine(line, 0));
}

void CVrxChatImp::OnReplayAction(std::uintptr_t value, QObject* window) {
    platform::postMessage(window, kReplayActionMessage, value, 0);
}

} // namespace tavlero
