// What the lobby's calls do to the table, and ShowWindow opening the table's connection.

#include "platform/gbk.h"
#include "players/player_manager.h"
#include "protocol/connection_records.h"
#include "shell/automation/headless_table_window.h"
#include "shell/automation/start_game.h"
#include "tests/connection/connection_fixture.h"

#include <gtest/gtest.h>

namespace tavlero::test {
namespace {

using Kind = FakeSocketControl::Call::Kind;

// Feeds the lobby's calls into StartGame and reads back what they leave in the table, the player
// manager, the chat queue and the fake socket. The fixture builds one table, player manager,
// window and lobby object for each test, so a setter's effect shows through table(), players() or
// window without any connection. ShowWindow is the step that turns this stored state into socket
// calls, and a login goes out once the test answers the connect. Tests that look at control() must
// call ShowWindow first, because the pointer behind it stays null until the window asks for a
// socket. RecordingEvents keeps the fired agreements in order, so a test can compare the whole
// list.
class RecordingEvents final : public StartGameEvents {
public:
    struct Fired {
        std::int16_t roomno;
        std::int16_t isagree;
        std::int32_t joined;
        bool operator==(const Fired&) const = default;
    };
    void AgreeOrNot(std::int16_t roomno, std::int16_t isagree, std::int32_t joined) override {
        fired.push_back({roomno, isagree, joined});
    }
    std::vector<Fired> fired;
};

// Both names get the same text, so a look-up through SetMe works here whichever of the two it
// compares.
PERSON Person(std::uint32_t id, const char* name, std::int16_t status, std::int16_t seat) {
    PERSON p;
    p.id = id;
    p.username = name;
    p.nickname = name;
    p.status = status;
    p.seatno = seat;
    p.watchno = -1;
    return p;
}

class StartGameTest : public ::testing::Test {
protected:
    // The body runs after all members are built, so events already exists here although it is
    // declared last.
    StartGameTest() { lobby.SetEvents(&events); }
    TableContext& table() { return t.context(); }
    CPlayerManager& players() { return m_players; }
    // Valid only after the window has run the factory below; before that this would dereference
    // null.
    FakeSocketControl& control() { return *fake; }
    static GAMESTR G(const std::string& s) { return GAMESTR::From(s); }

    // The order of these members matters. Each one is built from those above it: the link and the
    // player manager need the table, the window needs the link's state, the players and the host,
    // and the lobby needs the window.
    TestTable t;
    TableLink link{table(), ConnectionTestSettings()};
    CPlayerManager m_players{table()};
    RecordingHost host;
    FakeSocketControl* fake = nullptr; // owned by the runtime once the table is open
    // The factory gives the socket away as a unique_ptr and keeps a raw pointer, so the tests can
    // still steer and inspect it while the new owner holds it.
    HeadlessTableWindow window{table(), link.state, m_players, link.outgoing, host, [this] {
                                   auto made = std::make_unique<FakeSocketControl>();
                                   fake = made.get();
                                   return made;
                               }};
    StartGame lobby{table(), m_players, window, host};
    RecordingEvents events;
};

TEST_F(StartGameTest, TheLobbysSetUpReachesTheLoginAndShowWindowConnects) {
    const PERSON alice = Person(1001, "alice", 0, 1); // status 0: a seated player
    const PERSON bob = Person(1002, "bob", 4, 0);
    const PERSON carol = Person(1003, "carol", 5, 0);
    lobby.AddPerson(&alice);
    lobby.AddPerson(&bob);
    lobby.AddPerson(&carol);
    lobby.AddPerson(nullptr);
    const GAMESTR me = G("alice"), ip = G("127.0.0.1");
    lobby.SetMe(&me);
    lobby.SetSeatNum(2);
    lobby.SetGameSockIp(&ip, -25536); // the lobby's port 40000
    const std::int16_t levels[] = {5, 9};
    lobby.AddRoomInfo(12, 2, levels);
    lobby.SetSubType(3, 7, 2, 99);
    lobby.SetWatchStyle(0);
    ASSERT_NE(players().GetSeated(1), nullptr);
    // She was added with status 0 and is stored with 4, so the manager's entry is not a plain copy
    // of the record passed in.
    EXPECT_EQ(players().GetSeated(1)->status, 4);
    EXPECT_NE(players().FindById(1003), nullptr);
    EXPECT_EQ(players().GetMySeat(), 1);
    // The first entry of levels, not the 12 passed as the first argument; the 12 turns up in the
    // login below.
    EXPECT_EQ(table().Lobby.roomNumber, 5);
    EXPECT_EQ(table().Lobby.subtype, 2);

    lobby.ShowWindow();
    ASSERT_NE(fake, nullptr);
    ASSERT_EQ(control().connectCount(), 1);
    EXPECT_EQ(control().calls().back().address, "127.0.0.1");
    // A port above 32767 does not fit a signed 16-bit number: 40000 - 65536 = -25536. The socket
    // must receive that negative value, not 40000.
    EXPECT_EQ(control().calls().back().port, -25536) << "widened with its sign";
    // The login waits for this answer. Its fields gather several earlier calls: 1001 and seat 1
    // from alice, 12 from AddRoomInfo, and 3, 7, 2 from SetSubType; the -1 equals her watchno.
    control().answerConnect(1);
    ASSERT_EQ(control().sent().size(), 1u);
    EXPECT_EQ(*LoginRecord::Decode(TakeApart(control().sent()[0]).payload),
              (LoginRecord{1001, 12, 1, -1, 3, 7, 2}));

    lobby.ShowWindow(); // every call connects anew, on the same table
    // A second socket would have replaced fake and counted from one again, so a count of 2 shows
    // that both connects went through the same control.
    EXPECT_EQ(control().connectCount(), 2);
    EXPECT_GE(window.ShownCount(), 2);
}

TEST_F(StartGameTest, TheWatchStyleSetsTheRoleAndOfflineReviewOpensWithoutAConnection) {
    struct Case {
        std::int16_t style;
        bool offline;
        std::int16_t mode;
    };
    // Style 2 comes first on purpose of order: the cases after it also prove that a later style
    // clears OfflineReview again. Style 7, which has no case of its own, ends like style 0.
    for (const Case& c : {Case{2, true, 4}, Case{1, false, 5}, Case{0, false, 4}, Case{7, false, 4}}) {
        lobby.SetWatchStyle(c.style);
        EXPECT_EQ(table().OfflineReview, c.offline) << c.style;
        EXPECT_EQ(table().WatchMode, static_cast<WatchMode>(c.mode)) << c.style;
    }
    lobby.SetWatchStyle(2);
    lobby.ShowWindow();
    EXPECT_TRUE(window.TableExists());
    // Reaching the control at all shows that the factory ran for the offline table too; the socket
    // exists but has received no call.
    EXPECT_TRUE(control().calls().empty());
}

TEST_F(StartGameTest, AProxyUserNameWithoutAPasswordKeepsTheEarlierLogin) {
    const GAMESTR ip = G("10.1.2.3"), user = G("pu"), pass = G("secret"), other = G("someone");
    lobby.SetProxyStyle(1, 1, 1);
    lobby.SetProxy(&ip, 1080, &user, &pass);
    // With a null password the new name is dropped together with it, so "pu" and "secret" stay as
    // a pair, while the port from the same call is still taken over as -1.
    lobby.SetProxy(&ip, -1, &other, nullptr);
    EXPECT_TRUE(table().Lobby.useProxy);
    EXPECT_EQ(table().Lobby.proxyStyle, 1);
    EXPECT_TRUE(table().Lobby.proxyHasPassword);
    EXPECT_EQ(table().Lobby.proxyUser, "pu");
    EXPECT_EQ(table().Lobby.proxyPassword, "secret");
    EXPECT_EQ(table().Lobby.proxyPort, -1);

    // Puts port 1080 back, since the call above left -1 in the table and the connection below
    // reads its proxy from there.
    lobby.SetProxy(&ip, 1080, &user, &pass);
    const GAMESTR server = G("game.example");
    lobby.SetGameSockIp(&server, 6100);
    lobby.ShowWindow();
    const auto& proxy = control().calls()[1];
    EXPECT_EQ(proxy.kind, Kind::UseProxyLogin);
    // The table holds proxyStyle 1 but the socket is told 3, so the style is translated on the way
    // and the two numbers must not be mixed up.
    EXPECT_EQ(proxy.proxyKind, 3);
    EXPECT_EQ(proxy.address, "10.1.2.3");
    EXPECT_EQ(proxy.port, 1080);
    EXPECT_EQ(proxy.user, "pu");
    EXPECT_EQ(proxy.password, "secret");
}

TEST_F(StartGameTest, SetMeWithANameNobodyHasLeavesTheLocalUserUnset) {
    const PERSON bob = Person(1002, "bob", 4, 0);
    lobby.AddPerson(&bob);
    const GAMESTR nobody = G("Bob"); // names compare exactly
    lobby.SetMe(&nobody);
    EXPECT_EQ(players().GetMe(), nullptr);
    // Seat 0 is a real seat, as bob's shows below, so "no local user" has to be -1.
    EXPECT_EQ(players().GetMySeat(), -1);
    lobby.SetMyID(1002);
    EXPECT_EQ(players().GetMySeat(), 0);
}

TEST_F(StartGameTest, ATeamInvitationFiresTheEventOnlyWhenAgreed) {
    // No player with this id is added; the event's room number comes from the id itself. Its low
    // 16 bits are 0x0102, and the 5 above them is cut off.
    lobby.SetMyID(0x00050102);
    const GAMESTR name = GAMESTR::From(ToGbk(QString::fromUtf8("张三")));
    // The answers are used up in order: the invitation with 77 is refused and the one with 78
    // accepted. Both are shown to the user, but one event fires.
    host.verifyAnswers = {false, true};
    lobby.Join_Team(&name, 77);
    EXPECT_TRUE(events.fired.empty());
    lobby.Join_Team(&name, 78);
    ASSERT_EQ(host.shown.size(), 2u);
    EXPECT_EQ(host.shown[0].text, QString::fromUtf8("张三 邀请你加入他的团队，你同意吗？"));
    EXPECT_EQ(events.fired, (std::vector<RecordingEvents::Fired>{{0x0102, 1, 78}}));
}

TEST_F(StartGameTest, LobbyChatLinesWaitForTheTableAndKeepTheirLimits) {
    BIG_GAMESTR message;
    std::fill(message.str.begin(), message.str.end(), 'a');
    message.str[198] = '\xD5'; // a double-byte character across the 199-byte limit
    message.str[199] = '\xC5';
    message.str[300] = '\0';
    lobby.ShowInstantMessage(1, 2, &message, 500); // no table yet: dropped
    EXPECT_TRUE(window.ChatQueue().empty());

    lobby.ShowWindow();
    lobby.ShowInstantMessage(1, 2, &message, 500);
    BIG_GAMESTR format;
    for (std::size_t i = 0; i < format.str.size(); ++i) {
        // Each byte holds its index plus one, so format[43] must be 44, the last byte within the
        // length of 44 passed below.
        format.str[i] = static_cast<char>(i + 1);
    }
    const GAMESTR link = G("http://ads.example/1");
    const BIG_GAMESTR text = BIG_GAMESTR::From("buy now");
    lobby.SetAdvMessage(&format, 44, &link, &text);
    // Two lines and not three: the message sent before ShowWindow was not kept for later.
    ASSERT_EQ(window.ChatQueue().size(), 2u);
    const LobbyChatLine& notice = window.ChatQueue()[0];
    EXPECT_EQ(notice.kind, LobbyChatLine::Kind::kNotice);
    // A plain cut at 199 bytes would keep indexes 0 to 198 and so end in the first half of the
    // double-byte character. The whole character goes instead, leaving 198.
    EXPECT_EQ(notice.text, std::string(198, 'a'));
    const LobbyChatLine& advert = window.ChatQueue()[1];
    EXPECT_EQ(advert.kind, LobbyChatLine::Kind::kAdvert);
    EXPECT_EQ(advert.format[0], 1);
    EXPECT_EQ(advert.format[43], 44);
    EXPECT_EQ(advert.link, "http://ads.example/1");
    EXPECT_EQ(advert.text, "buy now");
}

TEST_F(StartGameTest, TextsAreReadUpToTheirZeroAndNeverBeyondTheirRecord) {
    GAMESTR full;
    std::fill(full.str.begin(), full.str.end(), 'x'); // no zero byte at all
    lobby.SetGameSockIp(&full, 1);
    // Without a zero byte the read ends with the record's 100 bytes.
    EXPECT_EQ(table().Lobby.serverAddress, std::string(100, 'x'));
    const GAMESTR page = G("p"), help = G("http://help.example/"), adv = G("http://adv.example/");
    lobby.SetPageUrl(&page, &help);
    lobby.SetAdvUrl(&adv, &page);
    lobby.AddRoomInfo1(4, 30, 8);
    EXPECT_EQ(table().Lobby.helpUrl, "http://help.example/");
    EXPECT_EQ(table().Lobby.advertUrl, "http://adv.example/");
    EXPECT_EQ(table().Lobby.tableNumber, 4);
    EXPECT_EQ(table().Lobby.roomNumber, 8);
    lobby.SetGameSockIp(nullptr, 2);
    // A null text empties the stored address; it does not leave the earlier one standing.
    EXPECT_EQ(table().Lobby.serverAddress, "");
}

} // namespace
} // namespace tavlero::test
