// The chat wrapper: creating the control, sending what the user types, reading the chat message, and
// the calls the table makes into the control.
#include "chat_fixture.h"

#include "companions/chat_lines.h"
#include "protocol/chat_body.h"
#include "protocol/message_types.h"
#include "protocol/server_records.h"
#include "protocol/wire_io.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>
#include <stdexcept>

namespace tavlero {
namespace {

using test::Gbk;

class VrxChatTest : public ::testing::Test, protected test::ChatFixture {
protected:
    CVrxChatImp& Chat() { return View().Chat(); }

    // What the user types into the real input and sends with Enter.
    void Type(const QString& text) {
        Control().Input()->setText(text);
        QTest::keyClick(Control().Input(), Qt::Key_Return);
    }

    ChatBody SentChat(std::size_t i = 0) {
        EXPECT_GT(outgoing.sent.size(), i);
        auto chat = ChatBody::Decode(outgoing.sent.at(i));
        EXPECT_TRUE(chat);
        return chat ? *chat : ChatBody{};
    }
};

TEST_F(VrxChatTest, TheLineCarriesTheSpeakersNamesAndIsNotShownBeforeTheServerSendsItBack) {
    struct Case {
        std::uint32_t local;
        const char* line;
    } const cases[] = {
        {1001, "爱丽丝(alice)说：你好 hello"},
        {1003, "小卡(carol[旁观])说：你好 hello"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        people.localId = c.local;
        outgoing.sent.clear();
        Type(QStringLiteral("你好 hello"));
        const ChatBody chat = SentChat();
        EXPECT_EQ(FromGbk(chat.text), QString::fromUtf8(c.line));
        const PERSON& me = people.people.at(c.local);
        EXPECT_EQ(chat.senderId, me.id);
        EXPECT_EQ(chat.seatno, me.seatno);
        EXPECT_EQ(chat.watchno, me.watchno);
        EXPECT_EQ(FromGbk(chat.fontFace), QStringLiteral("宋体"));
        EXPECT_EQ(chat.fontSize, 9);
        EXPECT_EQ(outgoing.sent[0].size(), chat.text.size() + 49);
        EXPECT_TRUE(Control().Input()->text().isEmpty());
    }
    EXPECT_TRUE(Lines().isEmpty());
    // The send key does the same as Enter; an empty input sends nothing.
    Control().Input()->setText(QStringLiteral("x"));
    QTest::mouseClick(Control().SendButton(), Qt::LeftButton);
    EXPECT_EQ(outgoing.sent.size(), 2u);
    Type(QStringLiteral("   "));
    EXPECT_EQ(outgoing.sent.size(), 2u);
}

TEST_F(VrxChatTest, LongInputIsCutTo400BytesNeverInsideACharacter) {
    View();
    const std::string prefix = ChatPrefix(people.people.at(1001)) + Gbk("：");
    // 500 bytes of input: a 400-byte line, a 449-byte body.
    Chat().SendChat(ChatFormat::Default(), 0, std::string(500, 'a'));
    ASSERT_EQ(outgoing.sent.size(), 1u);
    EXPECT_EQ(outgoing.sent[0].size(), 449u);
    EXPECT_EQ(SentChat(0).text, prefix + std::string(400 - prefix.size(), 'a'));
    EXPECT_EQ(WireReader(outgoing.sent[0]).I16(44), 400);
    EXPECT_EQ(outgoing.sent[0].back(), 0);

    // A double-byte character across byte 400 of the line is left out whole.
    const std::size_t room = 400 - prefix.size(); // bytes of text the line has room for
    const std::string text = std::string(room - 1, 'b') + Gbk("中文");
    Chat().SendChat(ChatFormat::Default(), 0, text);
    const ChatBody cut = SentChat(1);
    EXPECT_EQ(cut.text.size(), 399u);
    EXPECT_EQ(cut.text, prefix + std::string(room - 1, 'b'));
    EXPECT_FALSE(FromGbk(cut.text).contains(QChar(0xFFFD)));
    EXPECT_EQ(outgoing.sent[1].size(), 399u + 49);
}

TEST_F(VrxChatTest, NothingIsSentOfflineOrWhileTheConnectionIsDownOrWithoutALocalUser) {
    View();
    outgoing.canChat = false;
    Type(QStringLiteral("hello"));
    outgoing.canChat = true;
    people.localId = 4242; // not at the table
    Type(QStringLiteral("hello"));
    EXPECT_TRUE(outgoing.sent.empty());
    EXPECT_TRUE(Lines().isEmpty());
}

// A message's record as the connection decodes it.
ServerRecord Record(MessageType type, const std::vector<std::uint8_t>& body) {
    auto record = DecodeServerRecord(type, body);
    if (!record) {
        throw std::runtime_error("the record does not decode");
    }
    return std::move(*record);
}

std::vector<std::uint8_t> ChatMessage(const char* text, std::int32_t colour = 0x0000FF00) {
    ChatBody chat;
    chat.senderId = 1002;
    chat.seatno = 1;
    chat.watchno = -1;
    chat.fontFace = "Serif";
    chat.colour = colour;
    chat.fontSize = 12;
    chat.style = {1, 0, 0, 0, 0};
    chat.text = Gbk(text);
    return chat.Encode();
}

TEST_F(VrxChatTest, AChatMessageFromTheServerIsShownWithItsOwnFormat) {
    View();
    EXPECT_EQ(Chat().OnServerMessage(Record(MSG_CHAT, ChatMessage("Bob(bob)说：你好"))), 1);
    EXPECT_EQ(Chat().OnServerMessage(Record(MSG_TABLE_RESET, {})), 0);
    ASSERT_EQ(Lines(), QStringList{QStringLiteral("Bob(bob)说：你好")});
    const QTextBlock block = Control().Display()->document()->firstBlock();
    const QTextCharFormat f = block.begin().fragment().charFormat();
    EXPECT_EQ(f.foreground().color(), QColor(0, 255, 0));
    EXPECT_EQ(f.fontFamilies().toStringList().value(0), QStringLiteral("Serif"));
    EXPECT_EQ(f.fontPointSize(), 12);
    EXPECT_EQ(f.fontWeight(), QFont::Bold);
    EXPECT_FALSE(block.blockFormat().hasProperty(QTextFormat::BackgroundBrush)); // never an own line
}

TEST_F(VrxChatTest, ABodyWithoutItsFinalZeroOrItsLengthIsReadSafely) {
    View();
    auto body = ChatMessage("abcdef");
    body.back() = 'Z'; // the zero byte overwritten
    Chat().OnServerMessage(Record(MSG_CHAT, body));
    // A body whose text runs to its very end with no zero at all, and one too short to hold a head.
    std::vector<std::uint8_t> unended(ChatBody::kFixedSize + 3, 0);
    unended[48] = 'x';
    unended[49] = 'y';
    unended[50] = 'z';
    Chat().OnServerMessage(Record(MSG_CHAT, unended));
    // Too short for a head: refused where it is read, so no line reaches the chat.
    EXPECT_FALSE(DecodeServerRecord(MSG_CHAT, std::vector<std::uint8_t>(10, 0xFF)));
    EXPECT_EQ(Lines(), (QStringList{QStringLiteral("abcdef"), QStringLiteral("xy")}));
}

// A control that can be told to fail its creation steps.
class BrokenControl final : public QWidget, public IChatControl {
public:
    explicit BrokenControl(QWidget* parent, ChatResult init) : QWidget(parent), m_init(init) {}
    ChatResult AddChatLine(const ChatFormat&, bool, std::string_view) override { return kChatFailed; }
    ChatResult Initialise(std::int32_t) override { return m_init; }
    ChatResult AddAdvertLine(const ChatFormat&, std::string_view, std::string_view) override { return kChatFailed; }
    ChatResult PutIntoInput(std::string_view) override { return kChatFailed; }
    ChatResult AddActionLine(const MagicActionLine&, std::int32_t) override { return kChatFailed; }

private:
    ChatResult m_init;
};

class ScriptedFactory final : public ChatControlFactory {
public:
    enum class Make { kNothing, kPlainWidget, kFailingInit, kFailingCalls };
    explicit ScriptedFactory(Make make) : m_make(make) {}
    QWidget* CreateChatControl(QWidget* parent, ChatControlEvents&) override {
        switch (m_make) {
        case Make::kNothing:
            return nullptr;
        case Make::kPlainWidget:
            return new QWidget(parent);
        case Make::kFailingInit:
            return new BrokenControl(parent, kChatFailed);
        case Make::kFailingCalls:
            return new BrokenControl(parent, kChatOk);
        }
        return nullptr;
    }

private:
    Make m_make;
};

TEST_F(VrxChatTest, AControlThatCannotBeMadeIsReportedOnceAndTheTableGoesOnWithoutChat) {
    for (const auto make : {ScriptedFactory::Make::kNothing, ScriptedFactory::Make::kPlainWidget,
                            ScriptedFactory::Make::kFailingInit}) {
        SCOPED_TRACE(static_cast<int>(make));
        ScriptedFactory broken(make);
        prompter.clear();
        QWidget owner;
        CVrxChatImp chat(broken, people, outgoing, prompter, QStringLiteral("国际跳棋"));
        chat.Attach(&owner, &owner);
        EXPECT_EQ(prompter.texts(), QStringList{QStringLiteral("创建聊天错误")});
        EXPECT_FALSE(chat.HasControl());
        chat.Layout(0, 0, 100, 100);
        EXPECT_EQ(chat.AddNotice(ChatFormat::Notice(), "x"), kChatNoControl);
        EXPECT_EQ(chat.AddLine(ChatFormat::Default(), "x"), kChatNoControl);
        EXPECT_EQ(chat.AddAdvertLine(ChatFormat::Default(), "http://a/", "x"), kChatNoControl);
        EXPECT_EQ(chat.InsertIntoInput("x"), kChatNoControl);
        EXPECT_EQ(chat.AddActionLine(MagicActionLine{}), kChatNoControl);
        EXPECT_EQ(chat.OnServerMessage(Record(MSG_CHAT, ChatMessage("x"))), 1);
    }
    // A control whose calls fail: each failure comes back with the control's own code.
    ScriptedFactory failing(ScriptedFactory::Make::kFailingCalls);
    QWidget owner;
    CVrxChatImp chat(failing, people, outgoing, prompter, QString());
    prompter.clear();
    chat.Attach(&owner, &owner);
    EXPECT_TRUE(prompter.texts().isEmpty());
    EXPECT_EQ(chat.AddNotice(ChatFormat::Notice(), "x"), kChatFailed);
    EXPECT_EQ(chat.InsertIntoInput("x"), kChatFailed);
}

TEST_F(VrxChatTest, TheTablesCallsReachTheControl) {
    View();
    ChatFormat mine = ChatFormat::Default();
    mine.second = 1001; // the local user's id: an own line
    Chat().AddLine(mine, "own");
    Chat().AddLine(ChatFormat::Default(), "other");
    Chat().AddNotice(mine, "notice"); // a notice is never an own line
    QTextBlock block = Control().Display()->document()->firstBlock();
    EXPECT_TRUE(block.blockFormat().hasProperty(QTextFormat::BackgroundBrush));
    EXPECT_FALSE(block.next().blockFormat().hasProperty(QTextFormat::BackgroundBrush));
    EXPECT_FALSE(block.next().next().blockFormat().hasProperty(QTextFormat::BackgroundBrush));

    // The lobby's colour comes in the desktop's layout: 0x0000FF is red.
    ChatFormat advert = ChatFormat::Default();
    advert.colour = 0x0000FF;
    Chat().AddAdvertLine(advert, "http://127.0.0.1/shop", Gbk("优惠"));
    const QTextBlock last = Control().Display()->document()->lastBlock();
    const QTextCharFormat f = last.begin().fragment().charFormat();
    EXPECT_EQ(f.foreground().color(), QColor(255, 0, 0));
    EXPECT_EQ(f.anchorHref(), QStringLiteral("http://127.0.0.1/shop"));

    Control().Input()->setText(QStringLiteral("hi "));
    Chat().InsertIntoInput(Gbk("小卡"));
    EXPECT_EQ(Control().Input()->text(), QStringLiteral("hi 小卡"));
}

} // namespace
} // namespace tavlero
