// Connecting, logging in, the messages the frame acts on itself, and the watchdogs.

#include "protocol/connection_records.h"
#include "protocol/game_messages.h"
#include "tests/connection/connection_fixture.h"
#include "tests/support/table_setup.h"

#include <gtest/gtest.h>

namespace tavlero::test {
namespace {

using Kind = FakeSocketControl::Call::Kind;
using ConnectionMessages = ConnectionTest;

// Plays the server and the clock against the frame connection and checks its reactions. A test
// answers a connection attempt with control.answerConnect(), feeds messages through
// control.serverSends() or moves the clock, then reads the results from the control, the timers,
// the host, the prompter, the link events and the windows. Sending and timer changes can be
// checked straight after serverSends(), while window delivery and closing the frame are checked
// once the clock has been advanced, which Deliver() does by zero. ConnectNow() and Handshake()
// clear the control's records, so counts and sent messages start from the last of them.
QString U(const char* s) {
    return QString::fromUtf8(s);
}

// The cases fix how the lobby's proxy style and password flag become a call and a proxy kind.
// Style 0 is kind 1 and ignores the password, style 1 is kind 2 without a password and 3 with one,
// and style 2 is kind 4 either way, where the password decides only which call is made.
TEST_F(ConnectionMessages, ConnectsWithTheLobbysProxyAndTheServerPortWidenedWithItsSign) {
    struct Case {
        bool useProxy;
        std::int16_t style;
        bool password;
        Kind call;
        std::int16_t kind;
        QString user;
        QString secret;
    };
    const Case cases[] = {
        {false, 0, false, Kind::Connect, 0, {}, {}},      {true, 0, true, Kind::UseProxy, 1, {}, {}},
        {true, 1, false, Kind::UseProxyLogin, 2, {}, {}}, {true, 1, true, Kind::UseProxyLogin, 3, "pu", "pw"},
        {true, 2, false, Kind::UseProxy, 4, {}, {}},      {true, 2, true, Kind::UseProxyLogin, 4, "pu", "pw"},
    };
    // 40000 - 65536 = -25536. The value must reach the control with its sign, so line-up with the
    // unsigned port is left to the control.
    table().Lobby.serverPort = -25536; // the lobby's 40000 as a signed 16-bit value
    table().Lobby.proxyAddress = "10.0.0.9";
    table().Lobby.proxyPort = 1080;
    table().Lobby.proxyUser = "pu";
    table().Lobby.proxyPassword = "pw";
    for (const Case& c : cases) {
        control.clearRecords();
        table().Lobby.useProxy = c.useProxy;
        table().Lobby.proxyStyle = c.style;
        table().Lobby.proxyHasPassword = c.password;
        frame.ConnectToServer();
        const auto& calls = control.calls();
        // A proxy call sits between Disconnect and Connect, giving three calls and not two. The
        // assertion stops the test before calls[1] is read as a proxy call that was not made.
        ASSERT_EQ(calls.size(), c.useProxy ? 3u : 2u) << c.style;
        EXPECT_EQ(calls.front().kind, Kind::Disconnect);
        EXPECT_EQ(calls.back().kind, Kind::Connect);
        EXPECT_EQ(calls.back().address, "127.0.0.1");
        EXPECT_EQ(calls.back().port, -25536);
        if (c.useProxy) {
            EXPECT_EQ(calls[1].kind, c.call) << c.style;
            EXPECT_EQ(calls[1].proxyKind, c.kind) << c.style;
            EXPECT_EQ(calls[1].address, "10.0.0.9");
            EXPECT_EQ(calls[1].port, 1080);
            EXPECT_EQ(calls[1].user, c.user) << c.style;
            EXPECT_EQ(calls[1].password, c.secret) << c.style;
        }
    }
    // The frame leaves at once in offline review: not even the Disconnect that opens the other
    // attempts is made.
    table().OfflineReview = true;
    control.clearRecords();
    frame.ConnectToServer();
    EXPECT_TRUE(control.calls().empty()) << "offline review makes no connection";
}

TEST_F(ConnectionMessages, ASuccessfulConnectionLogsInAndWaitsForAHeaderUnderTheLoginWatchdog) {
    // The fixture gives this person a watchno of -1; 3 makes it visible in the login record that
    // the value is read from the registry.
    people.persons[1001].watchno = 3;
    // Set beforehand so that the 0 expected below proves the successful connection cleared it.
    table().ConnectionDown = 1;
    frame.ConnectToServer();
    control.clearRecords();
    control.answerConnect(1);
    ASSERT_EQ(control.sent().size(), 1u);
    const SentMessage login = TakeApart(control.sent()[0]);
    EXPECT_EQ(login.type, MSG_LOGIN);
    EXPECT_EQ(*LoginRecord::Decode(login.payload), (LoginRecord{1001, 12, 0, 3, 3, 7, 1}));
    EXPECT_EQ(login.sequence, 5000) << "before the handshake the initial value";
    // The frame asks for exactly one header, 32 bytes, before it can know how long the body will
    // be.
    EXPECT_EQ(control.receiveSize(), 32);
    EXPECT_EQ(timers().interval(frame, CFrameConnection::kLoginTimer), 150000);
    EXPECT_EQ(table().ConnectionDown, 0);
    EXPECT_TRUE(t.prompter().prompts().empty());
}

TEST_F(ConnectionMessages, ALocalUserMissingFromTheRegistryIsReportedBeforeTheLogin) {
    people.myId = 4711; // the lobby named him, the registry does not know him
    frame.ConnectToServer();
    control.answerConnect(1);
    // The prompt does not hold back the login: the record still goes out with id 4711, and -1
    // stands in both fields that would have come from the registry.
    EXPECT_EQ(t.prompter().texts(), QStringList{U("无法获得用户号！")});
    ASSERT_EQ(control.sent().size(), 1u);
    EXPECT_EQ(*LoginRecord::Decode(TakeApart(control.sent()[0]).payload),
              (LoginRecord{4711, 12, -1, -1, 3, 7, 1}));
}

// A failed send must not escape from the connect callback. With the watchdog running, a login that
// never left still ends in a reconnection instead of an endless wait.
TEST_F(ConnectionMessages, AControlFailureDuringTheLoginIsDroppedAndTheWatchdogStillRuns) {
    frame.ConnectToServer();
    control.setSendFails(true);
    EXPECT_NO_THROW(control.answerConnect(1));
    EXPECT_TRUE(timers().isActive(frame, CFrameConnection::kLoginTimer));
}

TEST_F(ConnectionMessages, AFailedAttemptResetsTheSequenceAndRetriesInFiveSeconds) {
    ConnectNow();
    // The handshake moves the three numbers to 801, 900 and 3, so the values expected after the
    // failed attempt can only come from a reset to the settings' 5000 and 77 and to 0.
    Handshake();
    // Forgets what the first connection told, so the comparison below holds only the events of the
    // failed attempt.
    links.told.clear();
    frame.ConnectToServer();
    control.answerConnect(0);
    EXPECT_EQ(state().m_nSequence_Client, 5000);
    EXPECT_EQ(state().m_nSequence_Comm, 77);
    EXPECT_EQ(state().m_nSequence_Server, 0);
    EXPECT_FALSE(state().HandshakeDone);
    EXPECT_EQ(links.told, std::vector<std::string>{"down"}) << "the opponent-dropped flag clears";
    EXPECT_EQ(table().ConnectionDown, 1);
    // The retry runs on the silence timer with a shorter interval: 5000 ms here, against the 45000
    // ms of silence on a working link.
    EXPECT_EQ(timers().interval(frame, CFrameConnection::kSilenceTimer), 5000);
    EXPECT_EQ(host.notices, QStringList{U("没能成功连上游戏服务器！！")});

    // Without the frame window there is no chat to write into.
    frame.SetFrameWindow(nullptr);
    host.notices.clear();
    frame.ConnectToServer();
    control.answerConnect(0);
    EXPECT_TRUE(host.notices.isEmpty());
}

TEST_F(ConnectionMessages, TheHandshakeTakesTheSequenceNumbersAndSendsAKeepAliveAtOnce) {
    ConnectNow();
    HandshakeRecord h;
    h.sequenceClient = 800;
    h.sequenceComm = 900;
    h.sequenceServer = 3;
    control.serverSends(FromServer(MSG_SEQUENCE_HANDSHAKE, h));
    EXPECT_TRUE(state().HandshakeDone);
    EXPECT_EQ(state().m_nSequence_Comm, 900);
    EXPECT_EQ(state().m_nSequence_Server, 3);
    // Checked before Deliver(): the keep-alive leaves while the handshake is being handled, and
    // the windows get the record only when the clock next runs.
    ASSERT_EQ(control.sent().size(), 1u);
    const SentMessage keepAlive = TakeApart(control.sent()[0]);
    EXPECT_EQ(keepAlive.type, MSG_KEEPALIVE);
    // The number is raised before it is used, so a handshake value of 800 makes the first message
    // 801.
    EXPECT_EQ(keepAlive.sequence, 801);
    Deliver();
    ASSERT_EQ(first.received.size(), 1u);
    EXPECT_EQ(first.received[0].type, MSG_SEQUENCE_HANDSHAKE);
}

// For the local user a first value other than 0 closes the table; with 0, the second value decides
// between player (2) and watcher (0). The same first value for somebody else changes nothing, but
// a local user missing from the registry closes the table whoever the arrival is about.
TEST_F(ConnectionMessages, PersonArrivalsDecideTheLocalRoleOrCloseTheTable) {
    struct Case {
        const char* name;
        std::uint32_t myId;
        PersonEntered event;
        bool closes;
        std::int16_t watchMode;
    };
    const Case cases[] = {
        {"local user, first value 2", 1001, {1001, 2, 1}, true, 4},
        {"local user, first value 1", 1001, {1001, 1, 0}, true, 4},
        {"local user unknown", 999, {1002, 0, 1}, true, 4},
        {"local user as player", 1001, {1001, 0, 2}, false, 4},
        {"local user as watcher", 1001, {1001, 0, 0}, false, 5},
        {"someone else", 1001, {1002, 2, 0}, false, 4},
    };
    for (const Case& c : cases) {
        TestTable fresh; // nothing of one case may leak into the next
        // Each case needs its own sequence state and outgoing layer too, since both are bound to
        // the fresh table's context. The control below hides the fixture's member link for the
        // rest of the loop.
        TableLink objects(fresh.context(), ConnectionTestSettings());
        FakePeople who = people;
        who.myId = c.myId;
        FakeSocketControl link;
        CFrameConnection conn(fresh.context(), objects.state, link, objects.outgoing, who, host);
        FrameWindowStandIn window;
        window.frame = &conn;
        conn.SetFrameWindow(&window);
        RecordingWindow view;
        conn.RegisterWindow(&view);
        conn.ConnectToServer();
        link.answerConnect(1);
        fresh.prompter().clear();
        link.serverSends(FromServer(MSG_PERSON_ENTERED, c.event));
        fresh.clock().advance(0);
        EXPECT_EQ(window.closed, c.closes ? 1 : 0) << c.name;
        // An arrival that closes the table is kept from the windows; the others are passed on
        // once.
        EXPECT_EQ(view.received.size(), c.closes ? 0u : 1u) << c.name;
        EXPECT_EQ(fresh.context().WatchMode, static_cast<WatchMode>(c.watchMode)) << c.name;
        // Whether or not the table closed, the frame must be back to waiting for a header, or the
        // next bytes would be read as a body.
        EXPECT_TRUE(conn.ExpectHeader()) << c.name;
    }
}

TEST_F(ConnectionMessages, AFailedConnectResultNamesTheUserAndEndsTheTable) {
    ConnectNow();
    // The result field keeps its default here, which counts as failure; the second half sets it to
    // 1 for success.
    ConnectResult result;
    result.userId = 1002;
    control.serverSends(FromServer(MSG_CONNECT_RESULT, result));
    Deliver();
    ASSERT_EQ(host.shown.size(), 1u);
    EXPECT_EQ(host.shown[0].what, "verify");
    // The dialog names the third field of the fixture's person, "Bob", while the texts for a
    // server quit use the second, "bob".
    EXPECT_EQ(host.shown[0].text, U("用户\"Bob\"连接失败，游戏结束！"));
    EXPECT_FALSE(timers().isActive(frame, CFrameConnection::kLoginTimer));
    // No answer was queued, so Verify() returned false, and the table closed all the same.
    EXPECT_EQ(frameWindow.closed, 1);
    EXPECT_TRUE(first.received.empty());

    // Unknown user: no dialog, the table still ends. A good result goes on to the windows.
    host.shown.clear();
    ConnectNow();
    result.userId = 5;
    control.serverSends(FromServer(MSG_CONNECT_RESULT, result));
    // Sent after the failed result but before Deliver(), so the close is still pending; the frame
    // goes on handling messages and the good result reaches the windows.
    result.result = 1;
    control.serverSends(FromServer(MSG_CONNECT_RESULT, result));
    Deliver();
    EXPECT_TRUE(host.shown.empty());
    EXPECT_EQ(frameWindow.closed, 2);
    ASSERT_EQ(first.received.size(), 1u);
    EXPECT_EQ(first.received[0].type, MSG_CONNECT_RESULT);
}

TEST_F(ConnectionMessages, ALoginElsewhereEndsTheTableWithItsNotice) {
    ConnectNow();
    control.serverSends(FromServer(MSG_LOGGED_IN_ELSEWHERE, std::vector<std::uint8_t>(4, 0)));
    Deliver();
    // This notice goes through the table's prompter and not through the host, so host.shown would
    // stay empty; the title is what the host's SkinTitle() returns.
    ASSERT_EQ(t.prompter().prompts().size(), 1u);
    EXPECT_EQ(t.prompter().prompts()[0].text, U("你的账号已经在别处登陆了,关闭游戏"));
    EXPECT_EQ(t.prompter().prompts()[0].icon, platform::MessageIcon::Information);
    EXPECT_EQ(t.prompter().prompts()[0].title, U("国际跳棋"));
    EXPECT_TRUE(links.Told("ended"));
    EXPECT_EQ(frameWindow.closed, 1);
}

// The reason picks the text, with a general one for a value such as 9, and the table state alone
// decides about saving: states 2 and 4 are saved, 0, 1 and 3 are not. The last case shows that an
// unknown user costs only the dialog, as the save and the close still happen.
TEST_F(ConnectionMessages, TheServerEndingTheGameExplainsWhySavesARunningGameAndCloses) {
    struct Case {
        std::uint32_t user;
        std::int16_t reason;
        std::int16_t tableState;
        const char* text; // nullptr: no dialog
        bool saves;
    };
    const Case cases[] = {
        {1002, 1, 2, "用户“bob”强行退出,游戏结束!", true},
        {1002, 2, 0, "用户“bob”断线无法重连,游戏结束!", false},
        {1002, 4, 3, "用户“bob”金币值太低,不能进行下一局，游戏结束!", false},
        {1002, 5, 1, "用户“bob”关数太低,不能进行下一局，游戏结束!", false},
        {1002, 6, 4, "本局游戏被解散，游戏结束!", true},
        {1002, 9, 2, "游戏结束！", true},
        {31337, 1, 2, nullptr, true}, // unknown user: nothing shown, the table still ends
    };
    for (const Case& c : cases) {
        host.shown.clear();
        host.saves.clear();
        frameWindow.closed = 0;
        ConnectNow();
        Handshake();
        // Set after the handshake and before the quit arrives, because the frame looks at the
        // state while it handles the quit.
        test::TableSetUp(table()).State(static_cast<TableState>(c.tableState));
        frame.RestartKeepAliveTimer();
        control.serverSends(FromServer(MSG_QUIT, QuitRecord{c.user, 0, c.reason}));
        Deliver();
        if (c.text != nullptr) {
            ASSERT_EQ(host.shown.size(), 1u) << c.reason;
            EXPECT_EQ(host.shown[0].what, "inform");
            EXPECT_EQ(host.shown[0].text, U(c.text));
        } else {
            EXPECT_TRUE(host.shown.empty());
        }
        EXPECT_EQ(host.saves, c.saves ? std::vector{FrameSave::kFinished} : std::vector<FrameSave>{})
            << c.reason;
        // The list of events is not cleared between cases, so only its last entry is compared.
        EXPECT_EQ(links.told.back(), "ended") << c.reason;
        EXPECT_EQ(frameWindow.closed, 1) << c.reason;
        // Unlike a leave or an exit request, the server's quit is used up by the frame and not
        // passed on to the windows.
        EXPECT_TRUE(first.received.empty());
        for (int id : {3, 6, 7}) {
            EXPECT_FALSE(timers().isActive(frame, id)) << "timer " << id;
        }
    }
}

// Two batches with the same three message types. In the first the ids make each one somebody
// else's business or an echo of our own request, so nothing may happen; in the second the request
// comes from the opponent and the refusal and the leave name 1001.
TEST_F(ConnectionMessages, LeaveExitRequestAndRefusalActForTheLocalUserOnly) {
    ConnectNow();
    test::TableSetUp(table()).State(TableState::kPlaying);
    control.serverSends(FromServer(MSG_LEAVE, LeaveRecord{1002, 1, -1, 0}));
    control.serverSends(FromServer(MSG_EXIT_REQUEST, ExitRequest{1001, 0, 1})); // our own request relayed
    control.serverSends(FromServer(MSG_EXIT_REFUSED, RefusalRecord{0, 1002, 0}));
    Deliver();
    EXPECT_TRUE(host.shown.empty());
    EXPECT_EQ(frameWindow.closed, 0);

    control.serverSends(FromServer(MSG_EXIT_REQUEST, ExitRequest{1002, 1, 1}));
    control.serverSends(FromServer(MSG_EXIT_REFUSED, RefusalRecord{0, 1001, 0}));
    control.serverSends(FromServer(MSG_LEAVE, LeaveRecord{1001, 0, -1, 0}));
    Deliver();
    const std::vector<RecordingHost::Shown> expected{
        {"exit-answer", U("对方请求退出，你同意么？"), {}, {}, 1},
        {"inform", U("请不要中途退出，玩完这把好吧？"), {}, {}, -1},
    };
    EXPECT_EQ(host.shown, expected);
    // The leave for 1001 saves because the table is in the playing state set above; the leave for
    // 1002 in the first batch did not.
    EXPECT_EQ(host.saves, std::vector{FrameSave::kFinished});
    EXPECT_EQ(frameWindow.closed, 1);
    // Three messages from each batch: acting on one does not keep it from the windows.
    EXPECT_EQ(first.received.size(), 6u) << "all of them reach the windows";
}

TEST_F(ConnectionMessages, ThePersonListEndsTheLoginWatchdog) {
    ConnectNow();
    // Makes sure the watchdog was running, since otherwise the check after the list would pass
    // without proving anything.
    ASSERT_TRUE(timers().isActive(frame, CFrameConnection::kLoginTimer));
    control.serverSends(FromServer(MSG_PERSON_LIST, std::vector<std::uint8_t>(256, 0)));
    // No Deliver() is needed: the timer is stopped as the message is received.
    EXPECT_FALSE(timers().isActive(frame, CFrameConnection::kLoginTimer));
}

// Expiries come at 45 s, 50 s and 55 s: the first after silence, the next two 5 s after each
// failed attempt. Each starts a reconnection, and the third also gives up, so three connects are
// counted when the table closes.
TEST_F(ConnectionMessages, ThreeSilenceExpiriesEndTheTableAfterTheThirdReconnectionWasStarted) {
    ConnectNow();
    Handshake();
    test::TableSetUp(table()).State(TableState::kPlaying);
    // The queued yes answers the save question, which is why the game is saved with kAs at the
    // end; an empty queue would answer no.
    host.verifyAnswers = {true};
    t.clock().advance(45000); // first expiry: silence since the handshake
    EXPECT_EQ(control.connectCount(), 1);
    EXPECT_FALSE(state().HandshakeDone);
    EXPECT_EQ(table().ConnectionDown, 1);
    control.answerConnect(0); // retried 5 s later
    t.clock().advance(5000);
    EXPECT_EQ(control.connectCount(), 2);
    control.answerConnect(0);
    EXPECT_EQ(frameWindow.closed, 0);
    t.clock().advance(5000);
    EXPECT_EQ(control.connectCount(), 3) << "the third reconnection was started";
    EXPECT_EQ(frameWindow.closed, 1);
    EXPECT_EQ(links.told.back(), "gave up");
    ASSERT_EQ(host.shown.size(), 1u);
    EXPECT_EQ(host.shown[0], (RecordingHost::Shown{"verify", U("不能连接服务器，游戏结束，您要保存棋局么？"),
                                                   U("保存"), U("放弃"), -1}));
    EXPECT_EQ(host.saves, std::vector{FrameSave::kAs});
    // Counted by text because each failed attempt adds a notice of its own to the same list.
    EXPECT_EQ(host.notices.count(U("正在断线重连，请稍后……")), 3);
}

TEST_F(ConnectionMessages, ASuccessfulConnectionBetweenExpiriesStartsTheCountAgain) {
    ConnectNow();
    t.clock().advance(45000);
    control.answerConnect(0);
    t.clock().advance(5000);
    control.answerConnect(1);
    // Two expiries lie behind this point. If the success did not set the count to 0, the next
    // expiry would be the third and would close the table.
    EXPECT_EQ(frame.ReconnectAttempts(), 0);
    control.serverSends(FromServer(MSG_PERSON_LIST, std::vector<std::uint8_t>(256, 0)));
    t.clock().advance(45000);
    control.answerConnect(0);
    t.clock().advance(5000);
    EXPECT_EQ(frameWindow.closed, 0);
    EXPECT_TRUE(host.shown.empty());
}

TEST_F(ConnectionMessages, ThreeLoginExpiriesEndTheTableWithoutTouchingTheSequence) {
    ConnectNow();
    Handshake();
    // Silence would expire at 45 s, long before the 150 s of the login watchdog, and would reset
    // the handshake that is checked below.
    timers().stop(frame, CFrameConnection::kSilenceTimer); // only the login watchdog speaks here
    t.clock().advance(150000);
    EXPECT_EQ(control.connectCount(), 1);
    EXPECT_EQ(table().ConnectionDown, 1);
    EXPECT_TRUE(state().HandshakeDone) << "the login watchdog leaves the sequence numbers";
    EXPECT_FALSE(timers().isActive(frame, CFrameConnection::kLoginTimer));
    // Every successful connection starts the count again, so the later expiries come without one.
    frame.onTimer(CFrameConnection::kLoginTimer);
    EXPECT_EQ(frameWindow.closed, 0);
    frame.onTimer(CFrameConnection::kLoginTimer);
    Deliver();
    EXPECT_EQ(control.connectCount(), 3);
    EXPECT_EQ(links.told.back(), "gave up");
    EXPECT_EQ(t.prompter().texts(), QStringList{U("不能连接服务器，游戏结束")});
    EXPECT_EQ(t.prompter().prompts()[0].icon, platform::MessageIcon::Information);
    EXPECT_EQ(frameWindow.closed, 1);
    // Giving up sets the count back to 0, so it does not stay at three.
    EXPECT_EQ(frame.ReconnectAttempts(), 0);
}

TEST_F(ConnectionMessages, TheKeepAliveGoesOutAfterThirtySecondsWithoutSendingOnceHandshaken) {
    ConnectNow();
    frame.RestartKeepAliveTimer();
    // Thirty seconds stay below the 45 s of silence, so no reconnection mixes in.
    t.clock().advance(30000);
    EXPECT_TRUE(control.sent().empty()) << "nothing before the handshake";
    Handshake();
    // The handshake sent a keep-alive of its own, already cleared from the records, and the thirty
    // seconds run from there: at 29999 ms nothing has left, and one more millisecond brings the 49
    // bytes.
    t.clock().advance(29999);
    EXPECT_TRUE(control.sent().empty());
    t.clock().advance(1);
    ASSERT_EQ(control.sent().size(), 1u);
    EXPECT_EQ(control.sent()[0].size(), 49u);
    EXPECT_EQ(TakeApart(control.sent()[0]).type, MSG_KEEPALIVE);
}

} // namespace
} // namespace tavlero::test
