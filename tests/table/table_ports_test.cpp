// The ports over the table's real objects: seats from the player registry, the outgoing path and the
// frame's broadcast, the clock settings and the settings, and the dialogs the flow, the buttons and the
// frame open.

#include "platform/gbk.h"
#include "players/player_manager.h"
#include "players/player_time_control.h"
#include "protocol/connection/communication_layer.h"
#include "protocol/connection_records.h"
#include "records/dialog_input.h"
#include "records/resume_manager.h"
#include "rules/diagram.h"
#include "skin/settings.h"
#include "table/ports/dialog_input_window.h"
#include "table/dialog_result.h"
#include "table/ports/table_ports.h"
#include "tests/support/qt_app.h"
#include "tests/support/table_fakes.h"
#include "tests/support/table_setup.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

namespace tavlero::test {
namespace {

// Runs the table's port classes on its real player registry, outgoing layer, settings and record
// manager, and checks what they pass on. Person() builds the lobby records from which the fixture
// fills the registry: two seated players and a watcher of seat 1, with user 1001 as the local one.
// Modeless dialogs opened through the ports are found again among the application's top-level
// widgets by OpenDialogs(), while modal ones are answered by a prompter scripted beforehand. Sent
// records end up in a fake outgoing path or, for the real layer, in a recorder attached as its
// frame.
PERSON Person(std::uint32_t id, const char* nick, std::int16_t status, std::int16_t seat) {
    PERSON p;
    p.id = id;
    p.username = "user" + std::to_string(id);
    // The record holds the nickname as GBK bytes, so the UTF-8 literal is converted first.
    p.nickname = ToGbk(QString::fromUtf8(nick));
    p.status = status;
    p.seatno = seat;
    // Watchers get watch number 0, everyone else -1 for not watching.
    p.watchno = status == kWatcherStatus ? 0 : -1;
    return p;
}

// The frame, as the outgoing path sees it: keeps what it broadcasts.
class BroadcastRecorder final : public OutgoingTarget {
public:
    // There is no connection behind this frame, so it suits only tests that stay off the network.
    CSocketControl* Control() override { return nullptr; }
    const TablePeople* People() const override { return nullptr; }
    // The span does not own its bytes, so they are copied to be still there when the test compares
    // them. The middle argument is not recorded.
    void Broadcast(MessageType type, std::int32_t, std::span<const std::uint8_t> body) override {
        seen.push_back({type, {body.begin(), body.end()}});
    }
    void RestartKeepAliveTimer() override {}
    std::vector<Sent> seen;
};

// Matches by dynamic_cast, so asking for a base class finds every dialog derived from it. Hidden
// ones are left out, and the pointers are borrowed: they hold only until the dialogs are deleted.
template <class D> std::vector<D*> OpenDialogs() {
    std::vector<D*> out;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* d = dynamic_cast<D*>(w); d != nullptr && d->isVisible()) {
            out.push_back(d);
        }
    }
    return out;
}

class TablePortsTest : public ::testing::Test {
protected:
    TablePortsTest() {
        EnsureQtApp();
        TableContext& c = t.context();
        // With two seats the order wraps, so the seat after 1 is 0.
        c.Lobby.seatCount = 2;
        players.AddFromLobby(Person(1001, "小明", kSeatedStatus, 0));
        players.AddFromLobby(Person(1002, "小红", kSeatedStatus, 1));
        players.AddFromLobby(Person(1003, "观众", kWatcherStatus, 1));
        players.SetMyId(1001);
    }
    // This body runs before the members are destroyed, so dialogs left open go while the table
    // objects they were opened with still exist.
    ~TablePortsTest() override {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            w->deleteLater();
        }
        // deleteLater() only queues the deletion; without this flush the widgets would outlive the
        // fixture and turn up in the next test's search.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // The order of these members matters: the registry reference is taken from the table, and the
    // seats are built on that reference.
    ObjectsTable t;
    CPlayerManager& players = t.players();
    CDraughtsDiagram diagram{Dimension10x10()};
    CTableSeats registrySeats{players};
};

TEST_F(TablePortsTest, SeatsFromTheRegistry) {
    CTableSeats seats(players);
    EXPECT_EQ(seats.LocalSeat(), 0);
    EXPECT_EQ(seats.NextSeat(1), 0);

    // Seat 1 moves first with side 1: the other seat gets side 0, not 2, and the watcher of seat 1
    // follows his seat.
    seats.SetFirstMoveSeat(1);
    seats.AssignSides(1);
    EXPECT_EQ(players.GetSideOfSeat(1), 1);
    EXPECT_EQ(players.GetSideOfSeat(0), 0);
    EXPECT_EQ(players.FindById(1003)->side, 1);
    EXPECT_EQ(seats.LocalSide(), 0);
    EXPECT_EQ(seats.SeatOfSide(1), 1);

    // Only seated players hold a seat or a side.
    EXPECT_EQ(seats.SeatOfUser(1002), 1);
    EXPECT_EQ(seats.SeatOfUser(1003), std::nullopt);
    // Only the side is taken away; the checks below show that the user still holds seat 1.
    seats.SetSideOfUser(1002, -1);
    EXPECT_EQ(seats.SeatOfSide(1), std::nullopt) << "the watcher's side is not a seat";
    EXPECT_EQ(seats.UserInSeat(1), 1002u);
    EXPECT_EQ(seats.UserInSeat(4), std::nullopt);
    EXPECT_EQ(seats.Nickname(0), QStringLiteral("小明"));
    EXPECT_EQ(seats.Username(1), QStringLiteral("user1002"));
    EXPECT_EQ(seats.Nickname(4), std::nullopt);

    // A watcher's seat is the seat he watches.
    players.SetMyId(1003);
    EXPECT_EQ(seats.LocalSeat(), 1);
    // Nobody in the first-move seat: nothing to deal.
    seats.SetFirstMoveSeat(5);
    seats.AssignSides(0);
    EXPECT_EQ(players.GetSideOfSeat(0), 0);
}

TEST_F(TablePortsTest, OutgoingPathAndTheFramesBroadcast) {
    CCommunicationLayer& layer = t.outgoingPath();
    CTableOutgoing outgoing(layer);
    const std::vector<std::uint8_t> move(20, 7);
    outgoing.PostToFrame(MSG_MOVE, move); // no frame yet: dropped

    BroadcastRecorder frame;
    layer.Attach(&frame);
    outgoing.PostToFrame(MSG_MOVE, move);
    // One record, not two: the one posted before a frame was attached was dropped, not kept for
    // later.
    ASSERT_EQ(frame.seen.size(), 1u);
    EXPECT_EQ(frame.seen[0].type, MSG_MOVE);
    EXPECT_EQ(frame.seen[0].body, move);

    // Sending goes through the path's rules: offline review loops it back as a broadcast.
    t.context().OfflineReview = true;
    outgoing.SendRecord(MSG_START, StartRequest{0, 1});
    ASSERT_EQ(frame.seen.size(), 2u);
    EXPECT_EQ(frame.seen[1].body, Bytes(StartRequest{0, 1}));
    // The layer belongs to the fixture and outlives the local frame, so its pointer is withdrawn
    // before the frame goes out of scope.
    layer.Attach(nullptr);
}

TEST_F(TablePortsTest, ClockSoundTitleAndAnUnreadableRecord) {
    CTableServices services(t.context(), t.objects(), ResumeParts{});
    services.SetClockSettings(600, 30, 5);
    const CPlayerTimeControl& clock = t.clockSettings();
    EXPECT_EQ((std::array{clock.TotalTime, clock.MoveTime, clock.MoveAllowance}),
              (std::array<std::int16_t, 3>{600, 30, 5}));
    t.settings().sound = 0;
    EXPECT_FALSE(services.SoundOn());
    t.settings().sound = 1;
    EXPECT_TRUE(services.SoundOn());
    EXPECT_EQ(services.SkinTitle(), QStringLiteral("国际跳棋")); // no skin read
    t.skin().title = "\xC6\xE5";                                 // the table's one skin record, once read
    EXPECT_EQ(services.SkinTitle(), QStringLiteral("棋"));
    // A file that cannot be read yields no record, rather than an empty one.
    EXPECT_EQ(services.LoadRecord(t.folders().dataHome() + "/none.dra"), std::nullopt);
}

TEST(TableObjectSet, TheSkinIsReadOnceWhenTheWindowAsksForIt) {
    ObjectsTable t;
    t.context().Lobby.subtype = 2;
    CSkinManager& unread = t.skin();
    // An empty program folder is the sign that the skin has not been read yet.
    EXPECT_TRUE(unread.m_programFolder.empty());
    CSkinManager& read = t.set().LoadedSkin();
    EXPECT_EQ(&read, &unread) << "the ports and the windows share one record";
    EXPECT_FALSE(read.m_programFolder.empty());
    // Plants a mark that a second reading would overwrite; finding it again shows that the later
    // call returned the record as it was.
    read.m_programFolder = "kept/";
    EXPECT_EQ(t.set().LoadedSkin().m_programFolder, "kept/") << "read a second time";
}

TEST_F(TablePortsTest, AnswerDialogsNoticesAndTheResultAreModeless) {
    FakeOutgoing out;
    CTableSeats seats(players);
    CTableDialogs dialogs(t.context(), out, seats, diagram, t.buttons());

    dialogs.ShowTakeBackAnswer(TakeBackRequest{1, 2, 1});
    dialogs.ShowInformation(QStringLiteral("对方不同意和棋！"));
    ScoreBlock scores;
    scores.result = {1, -1};
    // The result names only scores by seat; the names in its rows come from the registry through
    // the seats.
    dialogs.ShowResult(scores, QStringLiteral("小明[user1001]胜利！"));
    ASSERT_EQ(OpenDialogs<CDialogBackPace>().size(), 1u);
    EXPECT_FALSE(OpenDialogs<CDialogBackPace>()[0]->RequestMode());
    EXPECT_EQ(OpenDialogs<CDialogBackPace>()[0]->ShownText(), "对方要悔棋，同意吗？");
    ASSERT_EQ(OpenDialogs<CDialogInformation>().size(), 1u);
    EXPECT_EQ(OpenDialogs<CDialogInformation>()[0]->ShownText(), "对方不同意和棋！");
    ASSERT_EQ(OpenDialogs<CDialogResult>().size(), 1u);
    EXPECT_EQ(OpenDialogs<CDialogResult>()[0]->Headline(), "小明[user1001]胜利！");
    EXPECT_EQ(OpenDialogs<CDialogResult>()[0]->Rows()[1].name, "小红");

    // Left alone, the answer refuses with the request's own fields and every one of them goes away.
    t.clock().advance(30000);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Thirty seconds outlast all three dialogs, the notice having only twenty, yet only the
    // take-back answer sends anything.
    ASSERT_EQ(out.SentTypes(), std::vector<MessageType>{MSG_TAKEBACK_REPLY});
    EXPECT_EQ(out.sent[0].body, Bytes(TakeBackReply{1, 2, 1, 0}));
    // Asking for the base class covers the answer and the notice at once; the result dialog is
    // looked up separately.
    EXPECT_TRUE(OpenDialogs<CNegotiationDialog>().empty());
    EXPECT_TRUE(OpenDialogs<CDialogResult>().empty());

    // Requests start in request mode with their own texts.
    dialogs.OpenDrawRequest();
    ASSERT_EQ(OpenDialogs<CDialogPeace>().size(), 1u);
    EXPECT_TRUE(OpenDialogs<CDialogPeace>()[0]->RequestMode());
    // Only the end is compared, because this dialog puts its countdown in front of the text.
    EXPECT_TRUE(OpenDialogs<CDialogPeace>()[0]->ShownText().endsWith("您真的要和棋么？"));
}

TEST_F(TablePortsTest, TheFramesDialogsThroughTheHost) {
    FakeOutgoing out;
    FakeTablePort table;
    CTableSeats seats(players);
    CTableDialogs dialogs(t.context(), out, seats, diagram, t.buttons());
    int closed = 0;
    dialogs.SetCloseTable([&] { ++closed; });
    CTableFrameHost host(dialogs, table);
    ScriptedPrompter& prompter = t.prompter();

    // A scripted answer serves one dialog only, so the second Verify() below finds none and
    // reports the close box as false.
    prompter.answerDialog(8001);
    EXPECT_TRUE(host.Verify(QStringLiteral("不能连接服务器，游戏结束，您要保存棋局么？"),
                            QStringLiteral("保存"), QStringLiteral("放弃")));
    EXPECT_FALSE(host.Verify(QStringLiteral("确认？"), {}, {})); // the close box
    host.Inform(QStringLiteral("正在断线重连，请稍后……"));
    // Inform() goes through the prompter as well, being modal, unlike the modeless notice of
    // ShowInformation().
    ASSERT_EQ(prompter.prompts().size(), 3u);
    EXPECT_EQ(prompter.prompts()[0].dialogName, "CDialogVerify");
    EXPECT_EQ(prompter.prompts()[2].dialogName, "CDialogInformation");
    EXPECT_EQ(prompter.prompts()[2].text, "正在断线重连，请稍后……");

    // The exit request outside a game leaves at once and closes the table through the frame.
    prompter.answerDialog(8004);
    // No game is running in this test, so a quit goes out alone, without a game result before it.
    host.RunExitRequest();
    EXPECT_EQ(out.SentTypes(), std::vector<MessageType>{MSG_QUIT});
    EXPECT_EQ(closed, 1);

    host.OpenExitAnswer(1, QStringLiteral("对方请求退出，你同意么？"));
    ASSERT_EQ(OpenDialogs<CGameCloseDialog>().size(), 1u);
    CGameCloseDialog& answer = *OpenDialogs<CGameCloseDialog>()[0];
    EXPECT_EQ(answer.ShownText(), "对方请求退出，你同意么？");
    answer.Choose(command::kAgree);
    // The local user 1001 in seat 0 comes first, then user 1002 in seat 1, who asked; the final 0
    // means agreed, where a refusal sends 1.
    EXPECT_EQ(out.sent.back().body, Bytes(ExitAnswer{1001, 0, 1002, 1, 0}));

    host.SaveGame(FrameSave::kAs);
    host.SaveGame(FrameSave::kFinished);
    // The frame's two kinds of saving have to arrive at the table port as its own modes, in the
    // order called.
    EXPECT_EQ(table.saves, (std::vector<SaveMode>{SaveAs, SaveFinished}));
    host.ChatNotice(QStringLiteral("对方已经断线"));
    EXPECT_EQ(host.KeptNotices(), QStringList{"对方已经断线"});
    // A chat taking the notices gets the kept ones first; without it they are kept again.
    QStringList chat;
    host.SetChatSink([&chat](const QString& text) { chat.append(text); });
    host.ChatNotice(QStringLiteral("正在断线重连，请稍后……"));
    EXPECT_EQ(chat, (QStringList{"对方已经断线", "正在断线重连，请稍后……"}));
    EXPECT_TRUE(host.KeptNotices().isEmpty());
    // Taking the sink away also drops the lambda's reference to the local list, and notices are
    // kept from here on.
    host.SetChatSink(nullptr);
    host.ChatNotice(QStringLiteral("没能成功连上游戏服务器！！"));
    EXPECT_EQ(host.KeptNotices(), QStringList{"没能成功连上游戏服务器！！"});
    EXPECT_EQ(host.SkinTitle(), "皮肤标题");
}

TEST_F(TablePortsTest, AFinishedGameAsksWithTheConfirmationDialog) {
    test::TableSetUp(t.context()).State(TableState::kGameOver);
    t.settings().savetype = 2; // ask first
    {
        // The port set lives only inside this block. While it exists, the record manager's
        // question goes through the table's dialog; the closing brace ends that, which the second
        // half relies on.
        CTablePortSet ports(t.context(), diagram, registrySeats, t.objects());
        t.prompter().answerDialog(8002); // 放弃
        ports.Table().SaveGame(SaveFinished);
        ASSERT_EQ(t.prompter().prompts().size(), 1u);
        EXPECT_EQ(t.prompter().prompts()[0].dialogName, "CDialogVerify");
        EXPECT_EQ(t.prompter().prompts()[0].text, "本局游戏结束，您要保存棋局么？");
    }
    // Without the table's dialogs the record manager asks with a plain box again.
    t.prompter().clear();
    // The prompts were cleared before this, so the first one found now belongs to this save.
    CResumeManager({2, {}}, t.context(), players, t.clockSettings()).SaveGame(SaveFinished);
    ASSERT_FALSE(t.prompter().prompts().empty());
    EXPECT_EQ(t.prompter().prompts()[0].kind, Prompt::Kind::MessageBox);
}

// Finds the window by its object name among the visible top-level widgets, so one already closed
// is not picked up; null when none is open.
QDialog* NameDialog() {
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->objectName() == QStringLiteral("CDialogInput") && w->isVisible()) {
            return qobject_cast<QDialog*>(w);
        }
    }
    return nullptr;
}

TEST_F(TablePortsTest, TheAdjournmentNameIsTypedIntoItsWindow) {
    CTablePortSet ports(t.context(), diagram, registrySeats, t.objects());
    // The dialog runs its own loop; what the user does is queued into it.
    QTimer::singleShot(0, [] {
        // Runs inside the dialog's own loop. execModal() returns only when the window has closed,
        // so this had to be queued before the call.
        QDialog* window = NameDialog();
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->windowTitle(), "请输入续盘名称");
        window->findChild<QLineEdit*>(QStringLiteral("name"))->setText(QStringLiteral("周末的棋"));
        window->findChild<QPushButton*>()->click();
    });
    CDialogInput typed(QStringLiteral("小明-小红"), PresentDialogInput);
    EXPECT_EQ(typed.execModal(), CDialogInput::kCommandOk);
    EXPECT_EQ(typed.Result(), "周末的棋");

    // Closed any other way, the suggested name stays.
    QTimer::singleShot(0, [] {
        QDialog* window = NameDialog();
        ASSERT_NE(window, nullptr);
        // Text is typed before rejecting, to show that it is thrown away and the suggested name
        // comes back.
        window->findChild<QLineEdit*>(QStringLiteral("name"))->setText(QStringLiteral("不要"));
        window->reject();
    });
    CDialogInput closed(QStringLiteral("小明-小红"), PresentDialogInput);
    EXPECT_EQ(closed.execModal(), platform::kCloseBox);
    EXPECT_EQ(closed.Result(), "小明-小红");
}

} // namespace
} // namespace tavlero::test
