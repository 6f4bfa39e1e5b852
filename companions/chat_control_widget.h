#pragma once
// The table's chat control: a read-only display of formatted lines above an input line with a send
// key. Enter or the key raises the send event; nothing typed is shown until it comes back from the
// server. The display keeps the newest kMaxLines lines and drops older ones, so a long session never
// grows it without limit.
//
// How the five style values show: the first makes the text bold, the second highlights it, the third
// sets it in italics, the fourth underlines it; the fifth is not used. Own lines are set on a tinted
// background. Links open through the table's page opener, which takes web pages only.

#include "companions/chat_control.h"

#include <QPointer>
#include <QWidget>
#include <cstdint>
#include <deque>
#include <map>

class QLineEdit;
class QPushButton;
class QTextBrowser;
class QTextCharFormat;
class QUrl;

namespace tavlero {

class ShellOpen;

class CChatControlWidget final : public QWidget, public IChatControl {
public:
    static constexpr int kControlId = 32784;
    static constexpr int kMaxLines = 3000;

    CChatControlWidget(QWidget* parent, ChatControlEvents& events, ShellOpen& pages);

    ChatResult AddChatLine(const ChatFormat& format, bool ownLine, std::string_view text) override;
    ChatResult Initialise(std::int32_t value) override;
    ChatResult AddAdvertLine(const ChatFormat& format, std::string_view link, std::string_view text) override;
    ChatResult PutIntoInput(std::string_view text) override;
    ChatResult AddActionLine(const MagicActionLine& line, std::int32_t reserved) override;

    QTextBrowser* Display() const { return m_display; }
    QLineEdit* Input() const { return m_input; }
    QPushButton* SendButton() const { return m_send; }
    // The text of each line shown, oldest first.
    QStringList Lines() const;

    // Character formats for a record, by the colour layout the entry uses.
    enum class ColourOrder { kDesktop, kRgb };
    static QTextCharFormat CharFormat(const ChatFormat& format, ColourOrder order);

private:
    void Send();
    void OnAnchor(const QUrl& url);
    // Starts a new line at the end of the display, with the own-line tint or none.
    void BeginLine(bool ownLine);
    void KeepReplays();

    ChatControlEvents& m_events;
    ShellOpen& m_pages;
    QTextBrowser* m_display;
    QLineEdit* m_input;
    QPushButton* m_send;
    ChatFormat m_format = ChatFormat::Default();

    struct Replay {
        std::uintptr_t value = 0;
        QPointer<QObject> window;
    };
    std::uint64_t m_nextReplay = 1;
    std::map<std::uint64_t, Replay> m_replays; // by the number in the line's anchor
    std::deque<std::uint64_t> m_replayOrder;
};

} // namespace tavlero

namespace tavlero {

// Makes the table's chat control; links in it open through the given page opener.
class CChatControlFactory final : public ChatControlFactory {
public:
    explicit CChatControlFactory(ShellOpen& pages) : m_pages(pages) {}
    QWidget* CreateChatControl(QWidget* parent, ChatControlEvents& events) override {
        return new CChatControlWidget(parent, events, m_pages);
    }

private:
    ShellOpen& m_pages;
};

} // namespace tavlero
