// The chat panel in the table window: its place, the table's notices in it, the opponent-dropped flag
// the close box asks about, and a picture of a conversation.

#include "companions/people/game_person_list.h"
#include "companions/people/gameinfo_view.h"
#include "companions/received_chat.h"
#include "protocol/chat_body.h"
#include "protocol/connection_records.h"
#include "protocol/message_types.h"
#include "protocol/person_wire_record.h"
#include "tests/view/view_fixture.h"

#include <QLineEdit>
#include <gtest/gtest.h>

namespace tavlero::test {
namespace {

ChatBody Line(std::uint32_t sender, std::int16_t seat, std::int16_t watchno, const QString& text) {
    ChatBody chat;
    chat.senderId = sender;
    chat.seatno = seat;
    chat.watchno = watchno;
    chat.fontFace = ToGbk(QStringLiteral("宋体"));
    chat.text = ToGbk(text);
    return chat;
}

TEST(ChatPanel, SitsInTheSkinsChatPlaceAndShowsTheTablesNotices) {
    ViewTable t;
    CBaseChatView& chat = t.chat();
    EXPECT_EQ(chat.objectName(), "222");
    EXPECT_EQ(chat.geometry(), t.skin().chatrect.ToQRect());
    EXPECT_EQ(t.chatControl().geometry(), QRect(QPoint(0, 0), chat.size()));
    EXPECT_TRUE(t.chatControl().isVisible());

    t.Broadcast(MSG_PERSON_ENTERED, PersonEntered{1002, 1, 0});
    t.Broadcast(MSG_CHAT, Line(1002, 1, -1, QStringLiteral("黑方小波(bob)说：你好")));
    t.ports->Host().ChatNotice(QStringLiteral("正在断线重连，请稍后……")); // as the frame writes it
    t.Broadcast(MSG_PERSON_DISCONNECTED, PersonDisconnected{1002, 0, 0});
    EXPECT_EQ(t.chatControl().Lines(),
              (QStringList{QStringLiteral("bob 进来了!"), QStringLiteral("黑方小波(bob)说：你好"),
                           QStringLiteral("正在断线重连，请稍后……"), QStringLiteral("bob断线了，请稍候……")}));
}

// The chat's and the people's records go from the connection to their owners: a person who arrives is
// in the people list's rows and a chat line in the chat, and the model (so the game flow) hears of
// neither; the chat's notice of the arrival comes from the people feed.
TEST(ChatPanel, AChatLineAndAPersonReachTheirWindowsWithoutTheGame) {
    ViewTable t;
    std::vector<MessageType> toTheGame;
    QObject::connect(&t.graph->Model(), &CTableModel::serverMessage,
                     [&](const CMessageRev& m) { toTheGame.push_back(m.type()); });
    PersonWireRecord guest;
    guest.id = 2000;
    guest.username = "guest";
    guest.nickname = ToGbk(QStringLiteral("观棋者"));
    guest.status = kWatcherStatus;
    guest.seatno = 0;
    t.Broadcast(MSG_PERSON_INFO, guest);
    t.Broadcast(MSG_CHAT, Line(2000, 0, 0, QStringLiteral("观棋者(guest[旁观])说：你好")));
    const auto& list = static_cast<const CGamePersonList&>(*t.view().PeopleList()->List().ControlWindow());
    EXPECT_TRUE(list.Rows().RowOf(2000).has_value());
    EXPECT_EQ(t.chatControl().Lines(),
              (QStringList{QStringLiteral("guest 进来了!"), QStringLiteral("观棋者(guest[旁观])说：你好")}));
    EXPECT_TRUE(toTheGame.empty());
}

TEST(ChatPanel, ThePeopleListPutsANameIntoTheInput) {
    ViewTable t;
    t.chatControl().Input()->setText(QStringLiteral("你好 "));
    EXPECT_TRUE(t.view().InsertIntoChatInput(QStringLiteral("黑方小波")));
    EXPECT_EQ(t.chatControl().Input()->text(), QStringLiteral("你好 黑方小波"));
}

TEST(ChatPanel, ADroppedOpponentMakesTheCloseBoxAskUntilHeIsBack) {
    ViewTable t;
    bool closed = false;
    t.frame->SetClosedHandler([&closed] { closed = true; });
    t.Broadcast(MSG_PERSON_DISCONNECTED, PersonDisconnected{1002, 0, 0});
    EXPECT_TRUE(t.context().OpponentDropped);

    t.env.prompter().answerBox(platform::Answer::Cancel);
    QTest::mouseClick(&t.view(), Qt::LeftButton, Qt::NoModifier, t.view().ButtonRect(CMainView::kClose).center());
    t.Settle();
    ASSERT_FALSE(t.env.prompter().texts().isEmpty());
    EXPECT_EQ(t.env.prompter().texts().back(), QStringLiteral("对方断线了，您确定不再等待一会了么？"));
    EXPECT_FALSE(closed);

    // He comes back: the flag is cleared, and the table leaves without asking.
    t.Broadcast(MSG_PERSON_ENTERED, PersonEntered{1002, 1, 0});
    EXPECT_FALSE(t.context().OpponentDropped);
    const auto asked = t.env.prompter().texts().size();
    QTest::mouseClick(&t.view(), Qt::LeftButton, Qt::NoModifier, t.view().ButtonRect(CMainView::kClose).center());
    t.Settle();
    EXPECT_EQ(t.env.prompter().texts().size(), asked);
    EXPECT_TRUE(closed);
}

TEST(ChatPanel, APictureOfTheTableWithAConversation) {
    ViewTable t;
    const QImage before = t.Shot();
    t.Broadcast(MSG_PERSON_ENTERED, PersonEntered{1002, 1, 0});
    t.Broadcast(MSG_CHAT, Line(1001, 0, -1, QStringLiteral("白方小艾(alice)说：Hello, 下一盘吗？")));
    t.Broadcast(MSG_CHAT, Line(1002, 1, -1, QStringLiteral("黑方小波(bob)说：好的 OK, good luck")));
    t.Broadcast(MSG_CHAT, Line(1003, 0, 0, QStringLiteral("观众(carol[旁观])说：加油！")));
    t.ports->Host().ChatNotice(QStringLiteral("正在断线重连，请稍后……"));
    t.Broadcast(MSG_PERSON_DISCONNECTED, PersonDisconnected{1002, 0, 0});
    ChatFormat advert = ChatFormat::Default();
    advert.colour = 0x00C00000; // blue in the lobby's layout
    t.chat().Chat().AddAdvertLine(advert, "http://127.0.0.1/deals", ToGbk(QStringLiteral("今日特价：棋具八折")));
    t.chatControl().Input()->setText(QStringLiteral("我来了 typing…"));
    t.Settle();
    const QImage shot = t.Shot();
    t.Save(shot, "table-chat");
    // The panel's place now shows text: dark, red and blue pixels that the empty panel did not have.
    const QRect place = t.skin().chatrect.ToQRect();
    auto count = [&](const QImage& image, auto near) {
        int n = 0;
        for (int y = place.top(); y <= place.bottom(); ++y) {
            for (int x = place.left(); x <= place.right(); ++x) {
                n += near(image.pixelColor(x, y)) ? 1 : 0;
            }
        }
        return n;
    };
    auto red = [](QColor c) { return c.red() > 200 && c.green() < 60 && c.blue() < 60; };
    auto blue = [](QColor c) { return c.blue() > 150 && c.red() < 60 && c.green() < 60; };
    EXPECT_EQ(count(before, red), 0);
    EXPECT_GT(count(shot, red), 40);
    EXPECT_GT(count(shot, blue), 20);
}

} // namespace
} // namespace tavlero::test
