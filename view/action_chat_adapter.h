#pragma once
// The magic actions' side of the table's chat: their notices and their lines go into the chat panel's
// wrapper, the lines as the chat control's magic-action lines (from which it asks the view, by message
// 2102, to play the action again).

#include "actions/action_chat.h"
#include "companions/chat_format.h"
#include "companions/magic_action_line.h"
#include "companions/vrx_chat_imp.h"
#include "platform/gbk.h"

namespace tavlero {

class CActionChatAdapter final : public ActionChatSink {
public:
    explicit CActionChatAdapter(CVrxChatImp& chat) : m_chat(chat) {}

    void AddNotice(const QString& text) override { m_chat.AddNotice(ChatFormat::Notice(), ToGbk(text)); }
    void AddActionChatLine(const ActionChatLine& line) override {
        MagicActionLine record;
        record.text = ToGbk(line.text);
        record.noticeLength = static_cast<std::int16_t>(line.noticeLength);
        record.nameEnd = static_cast<std::int16_t>(line.linkEnd);
        record.window = line.target;
        record.replayValue = line.replayValue;
        m_chat.AddActionLine(record);
    }

private:
    CVrxChatImp& m_chat;
};

} // namespace tavlero
