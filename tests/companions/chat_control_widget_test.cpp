// The chat control: its display keeps a bounded history, links open only as web pages through the
// table's page opener, and a magic-action line can be clicked to have the action played again.
#include "chat_fixture.h"

#include "platform/messages.h"
#include "tests/support/test_mouse.h"

#include <QAbstractTextDocumentLayout>
#include <QLineEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextBrowser>
#include <gtest/gtest.h>

namespace tavlero {
namespace {

using test::Gbk;

// Takes the replay message the chat posts.
class ReplayWindow final : public QObject, public platform::MessageReceiver {
public:
    // The platform's messages are tried first. An event that deliverMessage takes goes no further,
    // and one it leaves is passed to QObject::event, so ordinary Qt events still work on this
    // object.
    bool event(QEvent* e) override { return platform::deliverMessage(e, *this) || QObject::event(e); }
    void onMessage(const platform::Message& m) override { received.push_back(m); }
    std::vector<platform::Message> received;
};

// The fixture base is constructed before m_mouse, and its constructor starts the Qt application,
// so no widget or mouse exists before that. The view itself is made lazily by the first View()
// call, which is the one in SetUp.
class ChatControlTest : public ::testing::Test, protected test::ChatFixture {
protected:
    void SetUp() override {
        // ClickText works from positions on the screen, so the view is shown and sized before a
        // test adds lines.
        View().show();
        View().resize(400, 300);
    }
    // Clicks the display where the given text begins.
    void ClickText(const QString& text) {
        QTextBrowser* display = Control().Display();
        // The search starts at the top of the document, so the first occurrence is the one
        // clicked. A text that is not found gives a null cursor, whose selectionStart is -1.
        const int at = display->document()->find(text).selectionStart();
        // A failed ASSERT leaves only this helper. The test that called it goes on with its next
        // line, though it is already marked as failed.
        ASSERT_GE(at, 0) << text.toStdString();
        QTextCursor cursor(display->document());
        // One character further on, the cursor stands between the first and second characters, so
        // the click lands inside the text. At the start itself it would fall on the edge between
        // this text and whatever precedes it.
        cursor.setPosition(at + 1);
        // cursorRect answers in viewport coordinates, which is why the click goes to the viewport
        // and not to the browser.
        const QPoint p = display->cursorRect(cursor).center();
        m_mouse.Click(*display->viewport(), p);
    }
    test::TestMouse m_mouse;
};

TEST_F(ChatControlTest, TheDisplayKeepsOnlyTheNewestLines) {
    const int total = CChatControlWidget::kMaxLines + 250;
    for (int i = 0; i < total; ++i) {
        View().Chat().AddNotice(ChatFormat::Default(), "line " + std::to_string(i));
    }
    const QStringList lines = Lines();
    ASSERT_EQ(lines.size(), CChatControlWidget::kMaxLines);
    EXPECT_EQ(lines.front(), QStringLiteral("line 250"));
    EXPECT_EQ(lines.back(), QStringLiteral("line %1").arg(total - 1));
}

TEST_F(ChatControlTest, AdvertisementLinksOpenWebPagesOnly) {
    const ChatFormat f = ChatFormat::Default();
    View().Chat().AddAdvertLine(f, "https://127.0.0.1/deal?a=1", Gbk("今日特价"));
    // The three addresses from here on are a local file, a script and a scheme of the program's
    // own. All four lines are clicked, and only the web address may reach the page opener.
    View().Chat().AddAdvertLine(f, "file:///etc/passwd", Gbk("本地文件"));
    View().Chat().AddAdvertLine(f, "javascript:alert(1)", "script");
    View().Chat().AddAdvertLine(f, "tavlero-replay:1", "replay");
    ClickText(QStringLiteral("今日特价"));
    ClickText(QStringLiteral("本地文件"));
    ClickText(QStringLiteral("script"));
    ClickText(QStringLiteral("replay"));
    ASSERT_EQ(pages.opened().size(), 1u);
    EXPECT_EQ(pages.opened()[0], QUrl("https://127.0.0.1/deal?a=1"));
    // The refused ones are plain text, not links.
    int anchors = 0;
    // Only the first fragment of each block is examined, which is enough here because an advert's
    // text stands alone on its line.
    for (QTextBlock b = Control().Display()->document()->begin(); b.isValid(); b = b.next()) {
        anchors += b.begin().fragment().charFormat().isAnchor() ? 1 : 0;
    }
    EXPECT_EQ(anchors, 1);
}

TEST_F(ChatControlTest, AMagicActionLinePlaysTheActionAgainWhenItsNameIsClicked) {
    ReplayWindow window;
    MagicActionLine line;
    const QString text = QStringLiteral("Bob 对 爱丽丝 使用了 [鲜花] 重放");
    line.text = ToGbk(text);
    // Both lengths count characters of the QString, not bytes of the GBK text. Here '[' is at
    // character 14, though seven two-byte characters before it put it at byte 21, and nameEnd is
    // 18, one past ']'.
    line.noticeLength = static_cast<std::int16_t>(text.indexOf(QLatin1Char('[')));
    line.nameEnd = static_cast<std::int16_t>(text.indexOf(QLatin1Char(']')) + 1);
    line.window = &window;
    line.replayValue = 77;
    EXPECT_EQ(View().Chat().AddActionLine(line), kChatOk);
    ClickText(QStringLiteral("Bob"));
    // The replay arrives as a posted message, so the queue is emptied before looking. Otherwise
    // the list would be empty after this click whether or not something had been posted.
    platform::drainMessages();
    EXPECT_TRUE(window.received.empty()); // the notice part is no link
    ClickText(QStringLiteral("鲜花"));
    platform::drainMessages();
    ASSERT_EQ(window.received.size(), 1u);
    EXPECT_EQ(window.received[0].id, CVrxChatImp::kReplayActionMessage);
    // The line's replayValue travels back unchanged in wParam, which tells the window which action
    // to play.
    EXPECT_EQ(window.received[0].wParam, 77u);
    EXPECT_EQ(window.received[0].lParam, 0);
    EXPECT_EQ(Lines(), QStringList{text});
    EXPECT_TRUE(pages.opened().empty());

    // Without a window or a value, or with lengths outside the text, the line is text only.
    line.window = nullptr;
    View().Chat().AddActionLine(line);
    line.window = &window;
    // The text is 21 characters long, so 500 lies past its end and -1 before its start. The line
    // must still be added, which makes three with the clickable one and the one without a window.
    line.noticeLength = 500;
    line.nameEnd = -1;
    View().Chat().AddActionLine(line);
    EXPECT_EQ(Lines().size(), 3);
}

TEST_F(ChatControlTest, TheStyleValuesShowAndTheViewFollowsTheEnd) {
    View().Chat().AddNotice(ChatFormat::Notice(), Gbk("提示"));
    const QTextCharFormat notice = Control().Display()->document()->firstBlock().begin().fragment().charFormat();
    EXPECT_EQ(notice.foreground().color(), QColor(255, 0, 0));
    EXPECT_EQ(notice.fontWeight(), QFont::Bold);
    EXPECT_TRUE(notice.hasProperty(QTextFormat::BackgroundBrush)); // highlighted
    EXPECT_FALSE(notice.fontItalic());
    for (int i = 0; i < 200; ++i) {
        View().Chat().AddNotice(ChatFormat::Default(), "more");
    }
    QScrollBar* bar = Control().Display()->verticalScrollBar();
    // The 200 lines must really overflow the 300 pixel high view. If they all fitted, maximum and
    // value would both be 0 and the next check would hold without any scrolling.
    EXPECT_GT(bar->maximum(), 0);
    EXPECT_EQ(bar->value(), bar->maximum());
    // The control fills its view.
    EXPECT_EQ(Control().geometry(), QRect(QPoint(0, 0), View().size()));
}

// How many pixels of the picture are close to the colour.
int PixelsLike(const QImage& image, QColor colour) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // The differences of the three channels are added up, so a blended glyph edge still
            // counts. Against pure red, (255, 40, 19) differs by 59 and counts, while (255, 40,
            // 20) differs by 60 and does not.
            n += std::abs(c.red() - colour.red()) + std::abs(c.green() - colour.green()) +
                             std::abs(c.blue() - colour.blue()) < 60
                     ? 1
                     : 0;
        }
    }
    return n;
}

TEST_F(ChatControlTest, APictureOfAConversation) {
    CVrxChatImp& chat = View().Chat();
    chat.AddLine(ChatFormat::Default(), Gbk("bob 进来了!"));
    chat.AddNotice(ChatFormat::Default(), Gbk("Bob(bob)说：你好 hello, 下一盘吗？"));
    chat.AddNotice(ChatFormat::Default(), Gbk("爱丽丝(alice)说：好的 OK 12-17"));
    ChatFormat red = ChatFormat::Default();
    // Only the colour is changed here, so this line is red without the bold and highlight of
    // ChatFormat::Notice().
    red.colour = ChatFormat::kNoticeColour;
    chat.AddLine(red, Gbk("bob断线了，请稍候……"));
    chat.AddNotice(ChatFormat::Notice(), Gbk("正在断线重连，请稍后……"));
    chat.AddAdvertLine(ChatFormat::Default(), "http://127.0.0.1/", Gbk("今日特价 deals"));
    Control().Input()->setText(QStringLiteral("我来了 typing"));
    const QImage shot = View().grab().toImage();
    // The picture is written only when the variable names a folder. The checks below use the image
    // in memory and run either way.
    if (const QByteArray dir = qgetenv("TAVLERO_RENDER_DIR"); !dir.isEmpty()) {
        shot.save(QString::fromLocal8Bit(dir) + "/chat_view.png");
    }
    // The counts are lower bounds because the exact number of coloured pixels depends on the fonts
    // of the machine.
    EXPECT_GT(PixelsLike(shot, QColor(255, 0, 0)), 50); // the red notices
    EXPECT_GT(PixelsLike(shot, QColor(0, 0, 0)), 200);  // the black lines
    EXPECT_GT(PixelsLike(shot, QColor(0xFF, 0xF4, 0xB0)), 200); // the highlighted notice
}

} // namespace
} // namespace tavlero
