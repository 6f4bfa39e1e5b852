/*
 * Implements the chat control with Qt widgets: a read-only display above an input line and a send
 * button. Each entry that adds a line decodes GBK text, opens a new block through BeginLine(),
 * inserts the text with a character format and scrolls to the bottom. Typed lines go the other
 * way, through Send() to m_events as GBK bytes. Links of both kinds end in OnAnchor(), which looks
 * replay links up in m_replays and hands other addresses to m_pages.
 */
#include "companions/chat_control_widget.h"

#include "platform/plain_text.h"
#include "companions/shell_open.h"
#include "platform/gbk.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocument>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>

namespace tavlero {

namespace {

// Marks the links made by AddActionLine(); OnAnchor() tells them from web addresses by this
// scheme.
constexpr const char* kReplayScheme = "tavlero-replay";
constexpr int kSmallestPoint = 6;
constexpr int kLargestPoint = 48;
const QColor kOwnLineTint(0xE8, 0xF0, 0xFF);
const QColor kHighlight(0xFF, 0xF4, 0xB0);
const QColor kLinkColour(0x10, 0x40, 0xC0);

// Splits the value into bytes and ignores the top one. 0x0000FF is red in desktop order, where the
// low byte is red, and blue in the other order.
QColor ColourOf(std::int32_t value, CChatControlWidget::ColourOrder order) {
    const auto c = static_cast<std::uint32_t>(value);
    const int low = static_cast<int>(c & 0xFFu);
    const int mid = static_cast<int>((c >> 8) & 0xFFu);
    const int high = static_cast<int>((c >> 16) & 0xFFu);
    return order == CChatControlWidget::ColourOrder::kDesktop ? QColor(low, mid, high) : QColor(high, mid, low);
}

} // namespace

CChatControlWidget::CChatControlWidget(QWidget* parent, ChatControlEvents& events, ShellOpen& pages)
    : QWidget(parent), m_events(events), m_pages(pages), m_display(new QTextBrowser(this)),
      m_input(new QLineEdit(this)), m_send(new QPushButton(QStringLiteral("发送"), this)) {
    setObjectName(QString::number(kControlId));
    m_display->setReadOnly(true);
    // The browser would otherwise load a clicked address into the display itself; with this off, a
    // click only raises anchorClicked.
    m_display->setOpenLinks(false);
    m_display->setOpenExternalLinks(false);
    m_display->setUndoRedoEnabled(false);
    // The document drops its oldest blocks beyond this limit. KeepReplays() uses the same number.
    m_display->document()->setMaximumBlockCount(kMaxLines);
    m_display->document()->setDocumentMargin(3);
    m_input->setMaxLength(400); // the line cannot carry more bytes than this anyway

    auto* strip = new QHBoxLayout;
    strip->setContentsMargins(0, 0, 0, 0);
    strip->setSpacing(2);
    strip->addWidget(m_input, 1);
    strip->addWidget(m_send);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    column->addWidget(m_display, 1);
    column->addLayout(strip);

    connect(m_input, &QLineEdit::returnPressed, this, [this] { Send(); });
    connect(m_send, &QPushButton::clicked, this, [this] { Send(); });
    connect(m_display, &QTextBrowser::anchorClicked, this, [this](const QUrl& url) { OnAnchor(url); });
}

QTextCharFormat CChatControlWidget::CharFormat(const ChatFormat& format, ColourOrder order) {
    QTextCharFormat f;
    const QString face = FromGbk(format.fontFace);
    f.setFontFamilies({face.isEmpty() ? QStringLiteral("宋体") : face});
    // A size of 0 or less means 9 points; the clamp then bounds the rest, so 3 becomes 6 and 100
    // becomes 48.
    const int size = format.fontSize > 0 ? format.fontSize : 9;
    f.setFontPointSize(std::clamp(size, kSmallestPoint, kLargestPoint));
    f.setForeground(ColourOf(format.colour, order));
    // The style slots are, in order, bold, highlight, italic and underline; any nonzero value
    // switches one on.
    f.setFontWeight(format.style[0] != 0 ? QFont::Bold : QFont::Normal);
    if (format.style[1] != 0) {
        f.setBackground(kHighlight);
    }
    f.setFontItalic(format.style[2] != 0);
    f.setFontUnderline(format.style[3] != 0);
    return f;
}

// Opens the block for the next line at the end of the document. The block format is passed for
// other people's lines too, so that the tint of an own line does not carry over to the line after
// it.
void CChatControlWidget::BeginLine(bool ownLine) {
    QTextCursor cursor(m_display->document());
    cursor.movePosition(QTextCursor::End);
    QTextBlockFormat block;
    if (ownLine) {
        block.setBackground(kOwnLineTint);
    }
    // An empty document already has one block; inserting another would leave a blank line at the
    // top.
    if (m_display->document()->isEmpty()) {
        cursor.setBlockFormat(block);
    } else {
        cursor.insertBlock(block);
    }
}

ChatResult CChatControlWidget::AddChatLine(const ChatFormat& format, bool ownLine, std::string_view text) {
    BeginLine(ownLine);
    QTextCursor cursor(m_display->document());
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(FromGbk(text), CharFormat(format, ColourOrder::kDesktop));
    m_display->verticalScrollBar()->setValue(m_display->verticalScrollBar()->maximum());
    return kChatOk;
}

ChatResult CChatControlWidget::Initialise(std::int32_t value) {
    if (value != 1) {
        return kChatInvalidArgument;
    }
    return kChatOk;
}

ChatResult CChatControlWidget::AddAdvertLine(const ChatFormat& format, std::string_view link,
                                             std::string_view text) {
    BeginLine(false);
    QTextCursor cursor(m_display->document());
    cursor.movePosition(QTextCursor::End);
    QTextCharFormat f = CharFormat(format, ColourOrder::kRgb);
    const QUrl url(FromGbk(link).trimmed(), QUrl::StrictMode);
    // Only an address that ShellOpen accepts as a web page becomes a link; with any other the text
    // is still shown, just without an anchor.
    if (ShellOpen::IsWebPage(url)) {
        f.setAnchor(true);
        f.setAnchorHref(url.toString(QUrl::FullyEncoded));
        f.setFontUnderline(true);
        f.setToolTip(PlainToolTip(url.toDisplayString()));
    }
    cursor.insertText(FromGbk(text), f);
    m_display->verticalScrollBar()->setValue(m_display->verticalScrollBar()->maximum());
    return kChatOk;
}

ChatResult CChatControlWidget::PutIntoInput(std::string_view text) {
    // Inserts at the cursor and replaces a selection, so what the user has already typed is
    // otherwise kept.
    m_input->insert(FromGbk(text));
    m_input->setFocus();
    return kChatOk;
}

ChatResult CChatControlWidget::AddActionLine(const MagicActionLine& line, std::int32_t) {
    const QString text = FromGbk(CutGbk(line.text, MagicActionLine::kTextField - 1));
    BeginLine(false);
    QTextCursor cursor(m_display->document());
    cursor.movePosition(QTextCursor::End);
    QTextCharFormat plain = CharFormat(ChatFormat::Notice(), ColourOrder::kDesktop);
    // Removes the highlight that the notice's style may have brought along.
    plain.clearBackground();
    // Both positions count characters of the decoded text and are clamped to it, the end never
    // before the start. With 10 characters, a noticeLength of 3 and a nameEnd of 7, characters 3
    // to 6 become the link; a nameEnd of 50 would stretch it to the end.
    const qsizetype start = std::clamp<qsizetype>(line.noticeLength, 0, text.size());
    const qsizetype end = std::clamp<qsizetype>(line.nameEnd, start, text.size());
    // Without a replay value, a living window or any characters to click, the line is plain text.
    // The negative length is tested on its own because the clamp has already turned it into 0.
    if (line.replayValue == 0 || line.window.isNull() || line.noticeLength < 0 || end == start) {
        cursor.insertText(text, plain);
    } else {
        // The link carries only this running number; the value and the window stay in m_replays,
        // where OnAnchor() finds them.
        const std::uint64_t number = m_nextReplay++;
        m_replays[number] = Replay{line.replayValue, line.window};
        m_replayOrder.push_back(number);
        KeepReplays();
        QTextCharFormat anchor = plain;
        anchor.setAnchor(true);
        anchor.setAnchorHref(QStringLiteral("%1:%2").arg(QLatin1String(kReplayScheme)).arg(number));
        anchor.setForeground(kLinkColour);
        anchor.setFontUnderline(true);
        cursor.insertText(text.left(start), plain);
        cursor.insertText(text.mid(start, end - start), anchor);
        cursor.insertText(text.mid(end), plain);
    }
    m_display->verticalScrollBar()->setValue(m_display->verticalScrollBar()->maximum());
    return kChatOk;
}

// Numbers are queued in the order they are given out, so the front is the oldest. Map and queue
// must shrink together; a link whose entry is gone does nothing when clicked.
void CChatControlWidget::KeepReplays() {
    // No more action lines can be on show than lines.
    while (m_replayOrder.size() > static_cast<std::size_t>(kMaxLines)) {
        m_replays.erase(m_replayOrder.front());
        m_replayOrder.pop_front();
    }
}

QStringList CChatControlWidget::Lines() const {
    QStringList lines;
    const QTextDocument* doc = m_display->document();
    // An empty document still has one block, which would otherwise be returned as an empty line.
    if (doc->isEmpty()) {
        return lines;
    }
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
        lines.append(b.text());
    }
    return lines;
}

void CChatControlWidget::Send() {
    const QString text = m_input->text();
    // Trimming serves only this test; a line that passes is sent with its spaces.
    if (text.trimmed().isEmpty()) {
        return;
    }
    // Cleared before the event is raised, so that text the handler puts into the input is not
    // wiped.
    m_input->clear();
    m_events.OnChatSend(m_format, 0, ToGbk(text));
}

void CChatControlWidget::OnAnchor(const QUrl& url) {
    if (url.scheme() == QLatin1String(kReplayScheme)) {
        bool ok = false;
        // In "tavlero-replay:12" the path is "12". A path that is not a number is treated like an
        // unknown entry.
        const std::uint64_t number = url.path().toULongLong(&ok);
        const auto it = ok ? m_replays.find(number) : m_replays.end();
        // The window may have been destroyed since the line was added, so it is checked again at
        // the click.
        if (it != m_replays.end() && !it->second.window.isNull()) {
            m_events.OnReplayAction(it->second.value, it->second.window);
        }
        return;
    }
    m_pages.Open(url);
}

IChatControl* QueryChatControl(QWidget* control) {
    // A cast across from QWidget to the interface, which needs the run-time type; it gives nullptr
    // for a null control as well as for one without the interface.
    return dynamic_cast<IChatControl*>(control);
}

} // namespace tavlero
