// Every dialog of the family in each of its modes, and the result dialog, drawn offscreen with the
// build's artwork. The pictures are written as PNG files (to $TAVLERO_RENDER_DIR, else
// /tmp/tavlero-table-dialogs) for whoever works on the looks; the tests check the pixels that matter:
// the frame drawn from its bitmap, the close box, the painted title, the buttons' looks and the texts.

#include "companions/bitmap_viewer.h"
#include "protocol/game_records.h"
#include "table/dialog_art.h"
#include "table/dialog_result.h"
#include "table/negotiation_dialog.h"
#include "tests/support/qt_app.h"
#include "tests/support/table_fakes.h"
#include "tests/support/table_setup.h"
#include "tests/support/test_mouse.h"

#include <QApplication>
#include <QDir>
#include <QPainter>
#include <QPointer>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>

namespace tavlero::test {
namespace {

QString PictureFolder() {
    const QString dir = qEnvironmentVariableIsSet("TAVLERO_RENDER_DIR")
                            ? qEnvironmentVariable("TAVLERO_RENDER_DIR")
                            : QStringLiteral("/tmp/tavlero-table-dialogs");
    QDir().mkpath(dir);
    return dir;
}

// Text is drawn smoothed, so its colour shows exactly only in the middle of a stroke, if at all.
bool HasColourIn(const QImage& shot, const QRect& area, const QColor& colour, int tolerance = 24) {
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor c = shot.pixelColor(x, y);
            if (std::abs(c.red() - colour.red()) <= tolerance &&
                std::abs(c.green() - colour.green()) <= tolerance &&
                std::abs(c.blue() - colour.blue()) <= tolerance) {
                return true;
            }
        }
    }
    return false;
}

// All pictures side by side at twice their size, for looking at them in one go.
void WriteSheet(const std::vector<QImage>& shots) {
    int w = 0, h = 0;
    for (const QImage& s : shots) {
        w = std::max(w, s.width());
        h += s.height() + 4;
    }
    QImage sheet(2 * w, 2 * h, QImage::Format_RGB32);
    sheet.fill(Qt::darkGray);
    QPainter p(&sheet);
    int y = 0;
    for (const QImage& s : shots) {
        p.drawImage(QRect(0, y, 2 * s.width(), 2 * s.height()), s);
        y += 2 * (s.height() + 4);
    }
    p.end();
    sheet.save(PictureFolder() + "/sheet.png");
}

struct Member {
    const char* file;
    std::function<CNegotiationDialog*(DialogEnv)> make;
    bool request;
    QString text;       // set by the creator, when it sets one
    QString title;      // painted title, empty for none
    QString shownStart; // the text control right after opening
};

class DialogPicturesTest : public ::testing::Test {
protected:
    DialogPicturesTest() { EnsureQtApp(); }
    ~DialogPicturesTest() override {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            w->deleteLater();
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    DialogEnv Env() {
        return DialogEnv{t.context(), t.outgoing, t.seats, t.diagram, t.env.buttons(), [] {}, {}};
    }
    FlowTable t;
};

template <class D> std::function<CNegotiationDialog*(DialogEnv)> Make() {
    return [](DialogEnv env) { return new D(std::move(env)); };
}

TEST_F(DialogPicturesTest, EveryMemberInEachModeShowsItsFrameTitleButtonsAndText) {
    const QImage& frame = DialogBitmap(art::kDialogFrame);
    const QImage& closeBox = DialogBitmap(art::kCloseNormal);
    const QImage& answer = DialogBitmap(art::kAnswerNormal);
    ASSERT_FALSE(frame.isNull() || closeBox.isNull() || answer.isNull()) << "the artwork is missing";
    test::TableSetUp(t.context())
        .State(TableState::kPlaying); // the exit dialog's live game: three request buttons
    const std::vector<Member> members{
        {"backpace-request", Make<CDialogBackPace>(), true, {}, {}, "确定要悔棋吗？"},
        {"backpace-answer", Make<CDialogBackPace>(), false, {}, {}, "对方要悔棋，同意吗？"},
        {"exchange-request", Make<CDialogExchange>(), true, {}, "交换先手", "您真的要交换棋子么？"},
        {"exchange-answer", Make<CDialogExchange>(), false, "对方想要交换棋子,您同意么?", "交换先手",
         "对方想要交换棋子,您同意么?"},
        {"peace-request", Make<CDialogPeace>(), true, {}, "和棋确认", "[30]您真的要和棋么？"},
        {"peace-answer", Make<CDialogPeace>(), false, "“小明”要和棋，您同意么？", "和棋确认",
         "[30]“小明”要和棋，您同意么？"},
        {"information", Make<CDialogInformation>(), false, "对方不同意悔棋！", "提 示", "对方不同意悔棋！"},
        {"verify", Make<CDialogVerify>(), true, "您已经超过了允许悔棋的最大次数，不能再悔棋了！", "确认提示",
         "您已经超过了允许悔棋的最大次数，不能再悔棋了！"},
        {"gameclose-request", Make<CGameCloseDialog>(), true, {}, "关 闭", "您真的要结束本局游戏么？"},
        {"gameclose-answer", Make<CGameCloseDialog>(), false, "对方请求退出，你同意么？", "关 闭",
         "对方请求退出，你同意么？"},
        {"resumeanswer", Make<CDialogResumeAnswer>(), false, "小红[1][me:0]请求续盘，你同意么？", "续盘应答",
         "小红[1][me:0]请求续盘，你同意么？"},
        {"resumeexit", Make<CDialogResumeExit>(), false, "对方请求封盘并退出游戏，你同意么？", "续盘退出",
         "对方请求封盘并退出游戏，你同意么？"},
    };
    std::vector<QImage> shots;
    for (const Member& m : members) {
        SCOPED_TRACE(m.file);
        QPointer<CNegotiationDialog> d = m.make(Env());
        if (!m.text.isEmpty()) {
            d->SetText(m.text);
        }
        d->SetMode(m.request);
        d->ShowModeless();
        const QImage shot = d->grab().toImage();
        ASSERT_TRUE(shot.save(PictureFolder() + "/" + m.file + ".png"));
        EXPECT_EQ(d->ShownText(), m.shownStart);

        // The frame's top-left tile, where neither the title nor a control covers it.
        EXPECT_EQ(shot.pixelColor(3, 3), frame.pixelColor(3, 3));
        EXPECT_EQ(shot.pixelColor(2, shot.height() - 3), frame.pixelColor(2, frame.height() - 3));
        // The close box in the top-right corner, 32 pixels square.
        const QPoint box(shot.width() - 40, 3);
        const QPoint inBox(16, 4);
        ASSERT_NE(closeBox.pixelColor(inBox), QColor(Qt::black));
        EXPECT_EQ(shot.pixelColor(box + inBox), closeBox.pixelColor(inBox));
        // The painted title in white at (10, 8).
        EXPECT_EQ(HasColourIn(shot, QRect(10, 8, 60, 16), Qt::white, 40), !m.title.isEmpty());
        // Every answer button rests on its normal look, made to the size of its control.
        for (const CBitmapViewer* b : d->Buttons()) {
            const QImage look = ButtonLook(answer, b->size());
            const QPoint in(3, b->height() / 2);
            ASSERT_NE(look.pixelColor(in), QColor(Qt::black));
            EXPECT_EQ(shot.pixelColor(b->geometry().topLeft() + in), look.pixelColor(in));
        }
        shots.push_back(shot);
        d->Choose(command::kRefuse);
    }

    // Under the mouse a button shows its other look with the caption in light grey.
    auto* d = new CDialogPeace(Env());
    d->SetMode(false);
    d->ShowModeless();
    CBitmapViewer& agree = *d->Buttons()[0];
    TestMouse mouse;
    mouse.Move(agree, QPointF(10, 10));
    ASSERT_EQ(agree.CurrentFrame(), 1);
    const QImage hover = d->grab().toImage();
    ASSERT_TRUE(hover.save(PictureFolder() + "/peace-answer-hover.png"));
    const QImage other = ButtonLook(DialogBitmap(art::kAnswerOther), agree.size());
    const QPoint in(3, agree.height() / 2);
    EXPECT_EQ(hover.pixelColor(agree.geometry().topLeft() + in), other.pixelColor(in));
    EXPECT_TRUE(HasColourIn(hover, agree.geometry(), QColor(200, 200, 200), 8));
    EXPECT_FALSE(HasColourIn(shots[5], agree.geometry(), QColor(200, 200, 200), 8));
    shots.push_back(hover);
    WriteSheet(shots);
}

TEST_F(DialogPicturesTest, ResultDialogWithItsBandGridAndHeadline) {
    ScoreBlock s;
    s.result = {1, -1};
    s.gamescore = {1201, 1187};
    s.winnum = {14, 9};
    s.losenum = {6, 12};
    s.equalnum = {3, 2};
    auto* d = new CDialogResult(t.context(), t.env.buttons(), t.seats, s);
    d->SetHeadline(QStringLiteral("小红[hong]中途认输！"));
    d->ShowModeless();
    const QImage shot = d->grab().toImage();
    ASSERT_TRUE(shot.save(PictureFolder() + "/result.png"));
    ASSERT_EQ(shot.size(), QSize(290, 166));
    // The band's middle piece stretched between its ends, bottom-aligned on y = 38.
    const QImage& middle = DialogBitmap(art::kResultBandMiddle);
    ASSERT_FALSE(middle.isNull());
    EXPECT_EQ(shot.pixelColor(145, 37), middle.pixelColor(middle.width() / 2, middle.height() - 1));
    // Grid lines in 118, 142, 84: the first column's right edge and the line under the header row.
    EXPECT_EQ(shot.pixelColor(79, 100), QColor(118, 142, 84));
    EXPECT_EQ(shot.pixelColor(200, 82), QColor(118, 142, 84));
    // Column titles and rows in 145, 45, 45; the headline in its band.
    EXPECT_TRUE(HasColourIn(shot, QRect(20, 62, 40, 18), QColor(145, 45, 45)));
    EXPECT_TRUE(HasColourIn(shot, QRect(60, 40, 170, 18), QColor(145, 45, 45)));
    EXPECT_TRUE(HasColourIn(shot, QRect(90, 107, 40, 18), QColor(145, 45, 45)));
    // The grid stops at the last row (y = 126): the button row below is the plain table.
    EXPECT_EQ(shot.pixelColor(79, 126), QColor(118, 142, 84));
    for (int y = 128; y < 164; ++y) {
        EXPECT_EQ(shot.pixelColor(79, y), QColor(200, 214, 161)) << y;
    }
    // The countdown reads at a contrast of at least 4.5 : 1 against the table.
    EXPECT_TRUE(HasColourIn(shot, QRect(205, 141, 30, 15), QColor(145, 45, 45))) << "the countdown's text";
    auto luminance = [](QColor c) {
        auto linear = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        return 0.2126 * linear(c.redF()) + 0.7152 * linear(c.greenF()) + 0.0722 * linear(c.blueF());
    };
    EXPECT_GE((luminance(QColor(200, 214, 161)) + 0.05) / (luminance(QColor(145, 45, 45)) + 0.05), 4.5);
    d->Close();
}

} // namespace
} // namespace tavlero::test
