// The negotiation dialogs and the result dialog: texts, countdowns on virtual time, answers and sends.

#include "companions/bitmap_viewer.h"
#include "platform/table_context.h"
#include "protocol/connection_records.h"
#include "table/dialog_art.h"
#include "table/dialog_result.h"
#include "table/negotiation_dialog.h"
#include "tests/support/qt_app.h"
#include "tests/support/table_fakes.h"
#include "tests/support/table_setup.h"
#include "tests/support/test_mouse.h"

#include <QCoreApplication>
#include <QPointer>
#include <gtest/gtest.h>

namespace tavlero::test {
namespace {

// Opens the negotiation dialogs and the result dialog on a faked table, drives them with a virtual
// clock and a simulated mouse, and compares the records that reach the fake outgoing path. Env()
// ties a dialog to that table and Modeless() opens one; modal dialogs take their answer from a
// prompter scripted before ShowModal(). Time passes only when a test advances the clock, and a
// closed modeless dialog is destroyed only once the DeferredDelete events are sent by hand. The
// list of sent records accumulates, so tests clear it between steps.
class DialogsTest : public ::testing::Test {
protected:
    // The application has to exist before a test creates its first widget.
    DialogsTest() { EnsureQtApp(); }
    DialogEnv Env() {
        // The take-back count is the model's, as the table's graph wires it.
        return DialogEnv{t.context(),
                         t.outgoing,
                         t.seats,
                         t.diagram,
                         t.env.buttons(),
                         [this] { ++closedTable; },
                         [this] { return t.model.CountTakeBackRequest(); }};
    }
    // Mode and request fields are set before showing, so the opening text and the later reply can
    // follow from them. The caller does not delete the result: the dialog destroys itself after
    // closing, so a test that looks at it afterwards needs a QPointer.
    template <class D> D* Modeless(bool request, AnsweredRequest fields = {}) {
        auto* d = new D(Env());
        d->SetMode(request);
        d->SetRequest(fields);
        d->ShowModeless();
        return d;
    }
    FlowTable t;
    TestMouse mouse;
    // Raised by the close-table callback from Env(); it adds up over all dialogs of one test.
    int closedTable = 0;
};

TEST_F(DialogsTest, AnswersLeftAloneRefuseAfterThirtySeconds) {
    struct Case {
        // A function rather than a ready dialog, so each countdown starts in its own pass of the
        // loop and not while the cases are being listed.
        std::function<CNegotiationDialog*()> open;
        MessageType type;
        std::vector<std::uint8_t> body;
    };
    const std::vector<Case> cases{
        {[&] {
             // The request's 1, 2, 1 must come back unchanged in the reply, followed by 0 for the
             // refusal.
             return Modeless<CDialogBackPace>(false, {1, 2, 1});
         },
         MSG_TAKEBACK_REPLY, Bytes(TakeBackReply{1, 2, 1, 0})},
        {[&] { return Modeless<CDialogExchange>(false); }, MSG_SWAP_REPLY, Bytes(SwapReply{0, 0, 1})},
        {[&] { return Modeless<CDialogPeace>(false); }, MSG_DRAW_REPLY, Bytes(DrawReply{0, 1, 0})},
        {[&] { return Modeless<CDialogResumeAnswer>(false); }, MSG_RESUME_REPLY, Bytes(ResumeReply{0, 0})},
        {[&] { return Modeless<CDialogResumeExit>(false); }, MSG_ADJOURN_REPLY,
         Bytes(AdjournReply{0, 1, 0, 0})},
    };
    for (const Case& c : cases) {
        t.outgoing.sent.clear();
        // The QPointer turns null when the dialog is deleted, where a raw pointer would dangle.
        QPointer<CNegotiationDialog> d = c.open();
        t.env.clock().advance(29000);
        EXPECT_TRUE(t.outgoing.sent.empty());
        ASSERT_FALSE(d.isNull());
        t.env.clock().advance(1000);
        ASSERT_EQ(t.outgoing.sent.size(), 1u) << c.type;
        EXPECT_EQ(t.outgoing.sent[0].type, c.type);
        EXPECT_EQ(t.outgoing.sent[0].body, c.body) << c.type;
        // No event loop runs here, so the deferred deletion has to be flushed before the pointer
        // can turn null.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(d.isNull()); // destroyed itself
    }
}

TEST_F(DialogsTest, CloseBoxRefusesAndRequestsCancelledSendNothing) {
    auto* answer = Modeless<CDialogResumeExit>(false);
    mouse.Click(*answer->CloseBox());
    EXPECT_EQ(t.outgoing.sent.back().body, Bytes(AdjournReply{0, 1, 0, 0}));

    // Drops the refusal just sent; otherwise the check for silence after the two cancelled
    // requests would fail.
    t.outgoing.sent.clear();
    mouse.Click(*Modeless<CDialogExchange>(true)->CloseBox());
    mouse.Click(*Modeless<CDialogExchange>(true)->Buttons()[1]); // 取消
    EXPECT_TRUE(t.outgoing.sent.empty());

    auto* swap = Modeless<CDialogExchange>(true);
    EXPECT_EQ(swap->ButtonLayout()[0].caption, "确定");
    mouse.Click(*swap->Buttons()[0]);
    EXPECT_EQ(t.outgoing.sent.back().type, MSG_SWAP_REQUEST);
    EXPECT_EQ(t.outgoing.sent.back().body, Bytes(SwapRequest{0, 1}));
}

TEST_F(DialogsTest, TheSwapAnswerNamesTheSeatAfterTheSeatToMove) {
    // Seat 1 answers while seat 0 is to move: seat 1 is to move first after the swap.
    t.seats.localSeat = 1;
    t.seats.seatToMove = 0;
    auto* answer = Modeless<CDialogExchange>(false);
    mouse.Click(*answer->Buttons()[0]);
    ASSERT_FALSE(t.outgoing.sent.empty());
    // Agreeing gives 1, 1, 1; the untouched swap answer in the timeout test, with the default
    // seats, gives 0, 0, 1.
    EXPECT_EQ(t.outgoing.sent.back().body, Bytes(SwapReply{1, 1, 1}));
}

TEST_F(DialogsTest, TakeBackRequestRaisesTheCountAndCountsDownAfterTheText) {
    test::TableSetUp(t.context()).TakeBackCount(1);
    auto* d = Modeless<CDialogBackPace>(true);
    EXPECT_EQ(d->ShownText(), "确定要悔棋吗？");
    t.env.clock().advance(1000);
    // Here the count follows the text and is missing at opening; after one of thirty seconds it
    // reads 29.
    EXPECT_EQ(d->ShownText(), "确定要悔棋吗？[29]");
    mouse.Click(*d->Buttons()[0]);
    // The count set to 1 above becomes 2, and the same 2 travels as the second field of the
    // request.
    EXPECT_EQ(t.context().TakeBackCount, 2);
    EXPECT_EQ(t.outgoing.sent.back().body, Bytes(TakeBackRequest{0, 2, 1}));
}

TEST_F(DialogsTest, NoticeCountsDownAndJustCloses) {
    auto* d = new CDialogInformation(Env());
    d->SetText(QStringLiteral("对方不同意悔棋！"));
    QPointer<CDialogInformation> alive(d);
    d->ShowModeless();
    t.env.clock().advance(1000);
    // A notice lasts 20 seconds: one has passed and 19 remain, which the next advance uses up.
    EXPECT_EQ(d->ShownText(), "[19]对方不同意悔棋！");
    t.env.clock().advance(19000);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(alive.isNull());
    EXPECT_TRUE(t.outgoing.sent.empty());
}

TEST_F(DialogsTest, VerifyCaptionsCountdownAndResult) {
    CDialogVerify withCaptions(Env(), QStringLiteral("保存"), QStringLiteral("放弃"));
    withCaptions.SetText(QStringLiteral("本局游戏结束，您要保存棋局么？"));
    t.env.prompter().answerDialog(8001);
    EXPECT_EQ(withCaptions.ShowModal(), 1);
    EXPECT_EQ(withCaptions.ButtonLayout()[0].caption, "保存");
    EXPECT_EQ(withCaptions.ButtonLayout()[1].caption, "放弃");
    EXPECT_EQ(t.env.prompter().prompts()[0].dialogName, "CDialogVerify");

    CDialogVerify plain(Env());
    plain.SetText(QStringLiteral("确认？"));
    // No answer is scripted for this one, so the prompter closes it by the close box, which counts
    // as 0.
    EXPECT_EQ(plain.ShowModal(), 0); // the close box
    EXPECT_EQ(plain.ButtonLayout()[0].caption, "确定");

    CDialogVerify timed(Env());
    timed.SetText(QStringLiteral("您已经超过了允许悔棋的最大次数，不能再悔棋了！"));
    // Starts the countdown without ShowModal(), so the test keeps control and can step the clock
    // itself.
    timed.BeginModalCountdown();
    t.env.clock().advance(1000);
    // This count lags a second behind the notice's: it shows 20 after one second, 1 after twenty,
    // and closes at twenty-one with the result 0, as the close box would.
    EXPECT_EQ(timed.ShownText(), "[20]您已经超过了允许悔棋的最大次数，不能再悔棋了！");
    t.env.clock().advance(19000);
    EXPECT_TRUE(timed.ShownText().startsWith("[1]"));
    EXPECT_FALSE(timed.Closed());
    t.env.clock().advance(1000);
    EXPECT_TRUE(timed.Closed());
    EXPECT_EQ(timed.Result(), 0);
}

TEST_F(DialogsTest, ForcedLeaveSendsTheResultOnlyAfterMoveTen) {
    test::TableSetUp(t.context()).State(TableState::kPlaying);
    // The two sides of the limit: at 10 only the quit goes out, at 11 the game result goes first
    // and the quit follows.
    for (int moveNumber : {10, 11}) {
        t.outgoing.sent.clear();
        t.diagram.SetMoveNumber(static_cast<std::int16_t>(moveNumber));
        CGameCloseDialog d(Env());
        EXPECT_TRUE(d.LiveGame());
        t.env.prompter().answerDialog(8004);
        d.ShowModal();
        EXPECT_EQ(d.width(), 280);
        EXPECT_EQ(d.ButtonLayout()[0].caption, "强退");
        EXPECT_EQ(d.ButtonLayout()[1].caption, "请求退出");
        if (moveNumber == 10) {
            EXPECT_EQ(t.outgoing.SentTypes(), std::vector<MessageType>{MSG_QUIT});
            EXPECT_EQ(t.outgoing.sent[0].body, Bytes(QuitRecord{0, 0, 1})) << "a leave names no user";
        } else {
            EXPECT_EQ(t.outgoing.SentTypes(), (std::vector<MessageType>{MSG_GAME_RESULT, MSG_QUIT}));
            EXPECT_EQ(t.outgoing.sent[0].body, Bytes(ResultRecord{0, 1, 1, 8}));
            // With a result sent before it, the quit ends in 0, where the quit at move 10 ends in
            // 1.
            EXPECT_EQ(t.outgoing.sent[1].body, Bytes(QuitRecord{0, 0, 0}));
        }
    }
    EXPECT_EQ(closedTable, 2);
}

TEST_F(DialogsTest, ExitDialogOutsideAGameAndItsAnswer) {
    CGameCloseDialog request(Env());
    t.env.prompter().answerDialog(8004);
    request.ShowModal();
    EXPECT_EQ(request.width(), 210);
    ASSERT_EQ(request.Buttons().size(), 2u);
    EXPECT_EQ(request.ButtonLayout()[0].caption, "退出");
    // The answer's shortcut follows its tooltip.
    EXPECT_EQ(request.Buttons()[0]->Tooltip(), "正常退出 (Alt+Y)");

    t.outgoing.sent.clear();
    auto* answer = Modeless<CGameCloseDialog>(false, {1, 0, 0});
    answer->SetText(QStringLiteral("对方请求退出，你同意么？"));
    EXPECT_EQ(answer->CountText(), "30");
    mouse.Click(*answer->Buttons()[1]); // 不同意
    EXPECT_EQ(t.outgoing.sent.back().type, MSG_EXIT_REPLY);
    // The last field is 1 for a refusal, unlike the take-back reply, which refuses with 0.
    EXPECT_EQ(t.outgoing.sent.back().body, Bytes(ExitAnswer{1001, 0, 1002, 1, 1}));
}

TEST_F(DialogsTest, DraggedByItsBodyAndTheButtonsStillWork) {
    struct Case {
        std::function<CNegotiationDialog*()> open;
        bool moves;
    };
    const std::vector<Case> cases{{[&] { return Modeless<CDialogPeace>(false); }, true},
                                  {[&] { return Modeless<CDialogResumeAnswer>(false); }, false}};
    for (const Case& c : cases) {
        t.outgoing.sent.clear();
        CNegotiationDialog* d = c.open();
        const QPoint start = d->pos();
        mouse.Press(*d, {100, 60});
        mouse.Drag(*d, {130, 80});
        mouse.Release(*d, {100, 60}); // the window went along: the cursor is where it was in it
        // From (100, 60) to (130, 80) is a shift of 30 and 20; a dialog that does not move must
        // stay exactly at its start.
        EXPECT_EQ(d->pos(), c.moves ? start + QPoint(30, 20) : start);
        mouse.Click(*d->Buttons()[1]); // 不同意
        // Exactly one record: the drag itself must not count as an answer, and the button must
        // still work after it.
        EXPECT_EQ(t.outgoing.sent.size(), 1u);
    }
}

TEST_F(DialogsTest, FramePaintedAndTitleDrawn) {
    auto* d = Modeless<CDialogPeace>(false);
    d->SetText(QStringLiteral("“小红”要和棋，您同意么？"));
    const QImage shot = d->grab().toImage();
    EXPECT_EQ(shot.size(), QSize(220, 115));
    bool white = false;
    // Smoothed text has few pure white pixels, so the whole title area is searched and the loops
    // stop at the first hit.
    for (int x = 10; x < 80 && !white; ++x) {
        for (int y = 8; y < 24 && !white; ++y) {
            white = shot.pixelColor(x, y) == QColor(Qt::white);
        }
    }
    EXPECT_TRUE(white);
    mouse.Click(*d->Buttons()[0]);
}

TEST_F(DialogsTest, ResultDialogSizeRowsCountdown) {
    ScoreBlock s;
    s.result = {10, -10};
    s.gamescore = {110, 90};
    s.winnum = {3, 1};
    s.losenum = {1, 3};
    s.equalnum = {2, 2};
    // Seat 1 is emptied before the dialog is built: its row must remain, with its scores but
    // without a name.
    t.seats.players.erase(1);
    QPointer<CDialogResult> d = new CDialogResult(t.context(), t.env.buttons(), t.seats, s);
    d->SetHeadline(QStringLiteral("小明[ming]胜利！"));
    d->ShowModeless();
    EXPECT_EQ(d->size(), QSize(290, 166));
    ASSERT_EQ(d->Rows().size(), 2u);
    EXPECT_EQ(d->Rows()[0].name, "小明");
    // The order is result, game score, wins, losses, draws, each taken at the index of the row's
    // seat.
    EXPECT_EQ(d->Rows()[0].values, (std::array<std::int32_t, 5>{10, 110, 3, 1, 2}));
    EXPECT_EQ(d->Rows()[1].name, "");
    EXPECT_EQ(d->Rows()[1].values, (std::array<std::int32_t, 5>{-10, 90, 1, 3, 2}));
    const QImage shot = d->grab().toImage();
    EXPECT_EQ(shot.pixelColor(5, 70), QColor(200, 214, 161));
    // The top band comes from the artwork when it is there; where it is transparent, or without it, the
    // dialog's own fill shows.
    QColor top(195, 193, 84);
    const QImage band = DialogBitmap(art::kResultBandLeft);
    // The band is aligned by its bottom edge, so dialog row 5 has to be converted to a band row. A
    // band 36 high ending at y = 38, for example, would start at 2 and give row 3.
    const int bandY = 5 - (CDialogResult::kHeaderTop - band.height());
    // The range checks come before pixelColor(), which needs a position inside the image; black
    // stands for transparent.
    if (!band.isNull() && bandY >= 0 && bandY < band.height() && band.width() > 5 &&
        band.pixelColor(5, bandY) != QColor(0, 0, 0)) {
        top = band.pixelColor(5, bandY);
    }
    EXPECT_EQ(shot.pixelColor(5, 5), top);
    t.env.clock().advance(1000);
    EXPECT_EQ(d->CountText(), "29");
    d->move(d->pos() + QPoint(30, 30)); // moving it does not stop the countdown
    // Together with the first second this makes the full 30.
    t.env.clock().advance(29000);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(d.isNull());
}

TEST(NameCell, CutAtAWholeCharacter) {
    // The cell holds 31 bytes and this character takes two, so a sixteenth would need byte 32 and
    // is dropped whole; single-byte letters fill all 31.
    EXPECT_EQ(FitNameCell(QString(20, QChar(0x4E2D))).size(), 15); // 30 bytes
    EXPECT_EQ(FitNameCell(QString(40, 'a')).size(), 31);
}

} // namespace
} // namespace tavlero::test
