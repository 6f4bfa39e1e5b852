#pragma once
// What the magic actions write into the table's chat: notices, and a line per arriving action from
// which the action can be played again. The chat posts window message 2102 with the line's replay
// value to the window the line names; zero means no action.

#include <QObject>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <vector>

namespace tavlero {

inline constexpr int WM_REPLAY_ACTION = 2102;

struct ActionChatLine {
    QString text;                // "<notice> (<item name>) ！"
    int noticeLength = 0;        // UTF-16 code units of the notice part
    int linkEnd = 0;             // that length, plus the item name's, plus 4
    std::uint64_t window = 0;    // the id of the table's window
    QObject* target = nullptr;   // where 2102 goes: the window that plays it again
    std::uintptr_t replayValue = 0;
};

class ActionChatSink {
public:
    virtual ~ActionChatSink() = default;
    virtual void AddNotice(const QString& text) = 0;
    virtual void AddActionChatLine(const ActionChatLine& line) = 0;
};

// Until the chat panel takes them, notices go to the given function and lines are kept; a chat that
// comes later is handed the kept lines first.
class ActionChatRelay final : public ActionChatSink {
public:
    explicit ActionChatRelay(std::function<void(const QString&)> notices) : m_notices(std::move(notices)) {}
    void SetChat(ActionChatSink* chat) {
        m_chat = chat;
        if (m_chat != nullptr) {
            for (const ActionChatLine& line : m_kept) {
                m_chat->AddActionChatLine(line);
            }
            m_kept.clear();
        }
    }
    void AddNotice(const QString& text) override {
        if (m_chat != nullptr) {
            m_chat->AddNotice(text);
        } else if (m_notices) {
            m_notices(text);
        }
    }
    void AddActionChatLine(const ActionChatLine& line) override {
        if (m_chat != nullptr) {
            m_chat->AddActionChatLine(line);
        } else {
            m_kept.push_back(line);
        }
    }
    const std::vector<ActionChatLine>& KeptLines() const { return m_kept; }

private:
    std::function<void(const QString&)> m_notices;
    ActionChatSink* m_chat = nullptr;
    std::vector<ActionChatLine> m_kept;
};

} // namespace tavlero
