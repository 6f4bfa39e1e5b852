// The bitmap button: frames under the mouse, sounds, notifications, captions, animation on virtual
// time, and what it paints.
#include "companions/bitmap_button_shared.h"
#include "companions/bitmap_viewer.h"
#include "platform/media/resources.h"
#include "platform/messages.h"
#include "skin/settings.h"
#include "skin/skin_draw.h"
#include "tests/support/test_mouse.h"
#include "tests/support/test_table.h"

#include <QApplication>
#include <QPainter>
#include <gtest/gtest.h>

namespace tavlero {
namespace {

// A parent window that keeps the messages posted to it.
class Parent : public QWidget, public platform::MessageReceiver {
public:
    // The plain green background shows where a button leaves its parent uncovered: such a pixel
    // reads (0, 128, 0).
    Parent() {
        resize(200, 100);
        setAutoFillBackground(true);
        QPalette palette;
        palette.setColor(QPalette::Window, QColor(0, 128, 0));
        setPalette(palette);
    }
    void onMessage(const platform::Message& m) override {
        received.push_back({m.id, int(m.wParam), int(m.lParam)});
    }
    // Posted messages arrive as Qt events. deliverMessage gets the first look and passes its own
    // kind to onMessage; the rest goes on to QWidget.
    bool event(QEvent* e) override { return platform::deliverMessage(e, *this) || QWidget::event(e); }

    // The default comparison lets a test check the whole list of messages at once, order included.
    struct Got {
        int id, wParam, lParam;
        bool operator==(const Got&) const = default;
    };
    std::vector<Got> received;
};

// Notes each call at the moment it is made, so a test can tell a direct notification from a
// message that is still waiting.
class Target final : public CBitmapViewerTarget {
public:
    void OnBitmapViewerClick(std::int32_t id, int flag) override { clicks.push_back({id, flag}); }
    std::vector<std::pair<int, int>> clicks;
};

// The image format has no alpha channel, so a see-through corner can come only from black being
// treated as transparent.
QImage Solid(QSize size, QColor colour, bool keyedCorner = false) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    if (keyedCorner) {
        image.setPixel(0, 0, qRgb(0, 0, 0));
    }
    return image;
}

class BitmapViewerTest : public ::testing::Test {
protected:
    // Sets up the fixture's one button with 0 to 3 frames, as there are only three colours: red at
    // rest, blue under the mouse, yellow when pressed. The button sits at (10, 10), so a point on
    // the parent is 10 more each way than on the button. It is created with id 300 and then given
    // 77, and 77 is the id that notifications carry.
    CBitmapViewer& Button(int frames, bool animated, bool enabled = true) {
        m_button.Create(&m_parent, QRect(10, 10, 58, 28), 300);
        m_button.SetImageKind(CBitmapViewer::kBitmaps);
        const QColor colours[] = {Qt::red, Qt::blue, Qt::yellow};
        for (int i = 0; i < frames; ++i) {
            m_button.AddFrame(Solid(QSize(58, 28), colours[i], true));
        }
        m_button.SetAnimated(animated);
        m_button.SetEnabled(enabled);
        m_button.SetButtonId(77);
        return m_button;
    }
    void Move() { m_mouse.Move(m_button); }
    void Leave() { test::TestMouse::Leave(m_button); }
    // Any type other than a press counts as a release.
    void Press(QEvent::Type type) {
        if (type == QEvent::MouseButtonPress) {
            m_mouse.Press(m_button);
        } else {
            m_mouse.Release(m_button);
        }
    }
    // Grabbing the parent paints its children too, so the result is the button blended over the
    // green.
    QRgb PixelOnParent(QPoint at) { return m_parent.grab().toImage().pixel(at); }

    test::TestMouse m_mouse;
    test::TestTable m_table;
    TableSettings m_settings;
    // The shared part sees later changes to m_settings, as the sound test relies on, so the
    // settings must be declared first and outlive it.
    CBitmapButtonShared m_shared{m_settings};
    Parent m_parent;
    // Declared last so that it is destroyed first. Create makes it a child of m_parent, and a
    // parent destroyed earlier would try to delete this member.
    CBitmapViewer m_button{m_shared};
};

TEST_F(BitmapViewerTest, FramesFollowTheMouse) {
    // The numbers are frame indexes. A missing pressed frame falls back to the hover frame, and a
    // single frame stays at 0 throughout. Sound 502 belongs to entering and 503 to pressing.
    const struct {
        const char* name;
        int frames;
        bool animated;
        int hover, pressed, released;
        std::vector<int> sounds;
    } cases[] = {
        {"two frames", 2, false, 1, 1, 1, {502, 503}},
        {"three frames", 3, false, 1, 2, 1, {502, 503}},
        {"one frame", 1, false, 0, 0, 0, {502, 503}},
        {"animated: no press sound, no pressed frame", 3, true, 1, 1, 1, {502}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case has its own table, so the list of played sounds starts empty.
        test::TestTable table;
        TableSettings settings;
        CBitmapButtonShared shared{settings};
        Parent parent;
        CBitmapViewer button{shared};
        button.Create(&parent, QRect(0, 0, 58, 28), 300);
        button.SetImageKind(CBitmapViewer::kBitmaps);
        for (int i = 0; i < c.frames; ++i) {
            button.AddFrame(Solid(QSize(58, 28), QColor(10 * (i + 1), 0, 0)));
        }
        button.SetAnimated(c.animated);
        button.SetEnabled(true);
        m_mouse.Move(button);
        EXPECT_EQ(button.CurrentFrame(), c.hover);
        m_mouse.Move(button); // still inside: no second sound
        m_mouse.Press(button);
        EXPECT_EQ(button.CurrentFrame(), c.pressed);
        m_mouse.Release(button);
        // The pointer is still inside after the release, so the button returns to its hover frame;
        // only leaving brings back frame 0.
        EXPECT_EQ(button.CurrentFrame(), c.released);
        test::TestMouse::Leave(button);
        EXPECT_EQ(button.CurrentFrame(), 0);
        EXPECT_EQ(table.sound().played(), c.sounds);
    }
}

TEST_F(BitmapViewerTest, PressAndReleaseArePostedToTheParentAndTheTargetIsTold) {
    Target target;
    Button(3, false).SetNotificationTarget(&target);
    Press(QEvent::MouseButtonPress);
    Press(QEvent::MouseButtonRelease);
    // The target hears at once; the parent's messages come after the control's own handling.
    EXPECT_EQ(target.clicks, (std::vector<std::pair<int, int>>{{77, 1}}));
    EXPECT_TRUE(m_parent.received.empty());
    // Advancing by zero delivers the posted messages without letting any time pass. The parent
    // gets two messages, while the target got one call for the whole click.
    m_table.clock().advance(0);
    EXPECT_EQ(m_parent.received, (std::vector<Parent::Got>{{CBitmapViewer::kButtonDownMessage, 77, 0},
                                                           {CBitmapViewer::kButtonUpMessage, 77, 0}}));
}

TEST_F(BitmapViewerTest, ADisabledButtonIgnoresTheMouseAndShowsTheDisabledImage) {
    Target target;
    CBitmapViewer& b = Button(3, false, false);
    b.SetNotificationTarget(&target);
    Move();
    Press(QEvent::MouseButtonPress);
    Press(QEvent::MouseButtonRelease);
    // Without this a message wrongly posted would still be waiting, and the check for an empty
    // list would prove nothing.
    m_table.clock().advance(0);
    EXPECT_EQ(b.CurrentFrame(), 0);
    EXPECT_FALSE(b.IsMouseInside());
    EXPECT_TRUE(m_parent.received.empty());
    EXPECT_TRUE(target.clicks.empty());
    EXPECT_TRUE(m_table.sound().played().empty());

    // Without a disabled image nothing is drawn over the parent; with one, that image shows.
    EXPECT_EQ(PixelOnParent(QPoint(30, 20)), qRgb(0, 128, 0));
    b.SetImageKind(CBitmapViewer::kBitmaps);
    b.SetDisabledImage(207);
    // The point (39, 24) on the parent is (29, 14) on the button, which starts at (10, 10).
    EXPECT_EQ(PixelOnParent(QPoint(10 + 29, 10 + 14)), b.grab().toImage().pixel(29, 14));
    EXPECT_NE(PixelOnParent(QPoint(10 + 29, 10 + 14)), qRgb(0, 128, 0));
    EXPECT_EQ(PixelOnParent(QPoint(10, 10)), qRgb(0, 128, 0)); // 207's black corner is see-through
}

TEST_F(BitmapViewerTest, PaintsTheCurrentFrameWithBlackSeeThrough) {
    CBitmapViewer& b = Button(3, false);
    EXPECT_EQ(PixelOnParent(QPoint(40, 20)), qRgb(255, 0, 0));
    EXPECT_EQ(PixelOnParent(QPoint(10, 10)), qRgb(0, 128, 0)); // the frame's black corner
    Move();
    EXPECT_EQ(PixelOnParent(QPoint(40, 20)), qRgb(0, 0, 255));
    Press(QEvent::MouseButtonPress);
    EXPECT_EQ(PixelOnParent(QPoint(40, 20)), qRgb(255, 255, 0));
    b.SetBackgroundColor(MakeColour(1, 2, 3));
    EXPECT_EQ(PixelOnParent(QPoint(10, 10)), qRgb(1, 2, 3)); // filled first, then the frame over it
}

TEST_F(BitmapViewerTest, NoSoundsWhenTheSettingIsOff) {
    // Switched off after m_shared was built, so the setting has to be read when a sound is due.
    m_settings.sound = 0;
    Button(3, false);
    Move();
    Press(QEvent::MouseButtonPress);
    EXPECT_TRUE(m_table.sound().played().empty());
}

TEST_F(BitmapViewerTest, CaptionPlacement) {
    // An origin of nullopt means that no caption is drawn. The control is 100 by 40 and the frames
    // are 100 by 24. The expected values fit 6 pixels a byte and a text height of 12: ten bytes
    // take 60, so x is (100 - 60) / 2 = 20, and centred in the control y is (40 - 12) / 2 = 14.
    // Below the image or the control 4 pixels are left free, giving 28 or 44. The same placement
    // number can mean something else without frames: 2 then draws nothing.
    const struct {
        const char* name;
        int frames;
        std::int16_t placement;
        QString caption;
        std::optional<QPoint> origin;
    } cases[] = {
        {"ten bytes centred over frames", 1, 1, "0123456789", QPoint(20, 14)},
        {"five double-byte characters are ten bytes", 1, 1, QString::fromUtf8("请求退出吧"), QPoint(20, 14)},
        {"below the image", 1, 2, "0123456789", QPoint(20, 24 + 4)},
        {"no frames, centred", 0, 1, "0123456789", QPoint(20, 14)},
        {"no frames, below the control", 0, 0, "0123456789", QPoint(20, 44)},
        {"no frames, top left", 0, 3, "0123456789", QPoint(0, 0)},
        {"no frames, no caption", 0, 2, "0123456789", std::nullopt},
        {"empty caption", 1, 1, "", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CBitmapViewer b{m_shared};
        b.Create(&m_parent, QRect(0, 0, 100, 40), 1);
        b.SetImageKind(CBitmapViewer::kBitmaps);
        for (int i = 0; i < c.frames; ++i) {
            b.AddFrame(Solid(QSize(100, 24), Qt::white));
        }
        b.SetEnabled(true);
        b.SetCaptionPlacement(c.placement);
        b.SetCaption(c.caption);
        EXPECT_EQ(b.CaptionOrigin(), c.origin);
    }
}

TEST_F(BitmapViewerTest, CaptionColourFollowsTheState) {
    CBitmapViewer& b = Button(0, false, false);
    // With no frames only the caption is painted. Ten characters at 6 pixels need 60, more than
    // the 58 the button was created with.
    b.resize(120, 40);
    b.SetCaption("HHHHHHHHHH");
    b.SetDisabledColor(MakeColour(255, 0, 0));
    b.SetNormalColor(MakeColour(0, 0, 255));
    b.SetHoverColor(MakeColour(255, 255, 0));
    // Tells whether a pixel near the given colour appears in the button's part of the parent. The
    // green background is more than 380 away from each colour asked for, so it cannot count as a
    // hit at a limit of 90.
    const auto has = [&](QRgb colour) {
        const QImage image = m_parent.grab().toImage().copy(b.geometry());
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                // Text edges are smoothed; the strokes come close to the pen colour.
                const QRgb p = image.pixel(x, y);
                if (std::abs(qRed(p) - qRed(colour)) + std::abs(qGreen(p) - qGreen(colour)) +
                        std::abs(qBlue(p) - qBlue(colour)) <
                    90) {
                    return true;
                }
            }
        }
        return false;
    };
    EXPECT_TRUE(has(qRgb(255, 0, 0)));
    b.SetEnabled(true);
    EXPECT_TRUE(has(qRgb(0, 0, 255)));
    // The old colour must be gone, which shows that the caption was painted afresh and not over
    // the earlier one.
    EXPECT_FALSE(has(qRgb(255, 0, 0)));
    Move();
    EXPECT_TRUE(has(qRgb(255, 255, 0)));
}

TEST_F(BitmapViewerTest, AnimatedFramesTurnOnEveryThirdSharedTick) {
    CBitmapViewer& b = Button(3, true);
    b.SetTimerInterval(100);
    Move();
    EXPECT_EQ(b.CurrentFrame(), 1);
    // Two ticks only raise the shared count. The third turns the frame and sets the count back to
    // 0.
    m_table.clock().advance(200);
    EXPECT_EQ(b.CurrentFrame(), 1);
    m_table.clock().advance(100);
    EXPECT_EQ(b.CurrentFrame(), 2);
    // Three more ticks turn the frame once more, from 2, the last one, round to 0.
    m_table.clock().advance(300);
    EXPECT_EQ(b.CurrentFrame(), 0);
    EXPECT_EQ(m_shared.Ticks(), 0);

    // A second animated button shares the count.
    CBitmapViewer other{m_shared};
    other.Create(&m_parent, QRect(100, 0, 58, 28), 301);
    other.SetImageKind(CBitmapViewer::kBitmaps);
    other.AddFrame(Solid(QSize(58, 28), Qt::red));
    other.AddFrame(Solid(QSize(58, 28), Qt::blue));
    other.SetEnabled(true);
    other.SetTimerInterval(100);
    // The pointer goes straight to the other button and b is not told that it left, so both timers
    // keep running and each adds to the one count.
    m_mouse.Move(other);
    m_table.clock().advance(100); // two ticks: the count goes from 0 to 2
    EXPECT_EQ(m_shared.Ticks(), 2);
    m_table.clock().advance(100); // the third tick turns one of them, the fourth does not
    EXPECT_EQ(m_shared.Ticks(), 1);
    // b's timer runs first, so the third tick is b's and takes it from 0 to 1. Had the other
    // button turned, its two frames would have wrapped from 1 to 0 and the sum would be 0.
    EXPECT_EQ(b.CurrentFrame() + other.CurrentFrame(), 0 + 1 + 1); // b moved on once (to 1), other is at 1

    Leave(); // leaving stops b's frames
    m_table.clock().advance(1000);
    // Leaving put b back to frame 0, and a further second of ticks must not move it.
    EXPECT_EQ(b.CurrentFrame(), 0);
}

TEST_F(BitmapViewerTest, AFreeRunningButtonTurnsEveryTickAndIgnoresTheMouse) {
    CBitmapViewer& b = Button(3, false);
    b.SetTimerInterval(50);
    b.SetFreeRunning(true);
    // Two ticks of 50 ms move the frame from 0 to 2, one frame a tick, where an animated button
    // would need three ticks for each.
    m_table.clock().advance(100);
    EXPECT_EQ(b.CurrentFrame(), 2);
    Move();
    Press(QEvent::MouseButtonPress);
    Leave();
    // Delivers any message a press might have posted. No time passes, so the frame cannot turn by
    // itself.
    m_table.clock().advance(0);
    EXPECT_EQ(b.CurrentFrame(), 2);
    EXPECT_TRUE(m_parent.received.empty());
    EXPECT_TRUE(m_table.sound().played().empty());
    b.SetEnabled(false); // a free-running button still shows its frames
    // Yellow is frame 2, the one it had reached. An ordinary disabled button without a disabled
    // image would show the green here.
    EXPECT_EQ(PixelOnParent(QPoint(40, 20)), qRgb(255, 255, 0));
}

TEST_F(BitmapViewerTest, IconFramesAreDrawnCentredAt32Pixels) {
    CBitmapViewer b{m_shared};
    b.Create(&m_parent, QRect(0, 0, 60, 50), 1);
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::magenta);
    b.AddFrame(QIcon(pixmap)); // the kind is icons by default
    b.SetEnabled(true);
    b.SetCaptionPlacement(2);
    b.SetCaption("ab");
    // The icon is centred across the control: (60 - 32) / 2 = 14 is its first column, and column
    // 13 still shows the parent.
    EXPECT_EQ(m_parent.grab().toImage().pixel(14, 2), qRgb(255, 0, 255));
    EXPECT_EQ(m_parent.grab().toImage().pixel(13, 2), qRgb(0, 128, 0));
    // The two characters take 12 pixels, so x is (60 - 12) / 2 = 24. The icon starts at the top
    // edge, so y is 32 + 4 = 36.
    EXPECT_EQ(b.CaptionOrigin(), QPoint(24, 36)); // 4 pixels below the 32-pixel icon
}

// The shipped looks on the shipped dialog frame in every state. Set
// TAVLERO_RENDER_DIR to keep the picture.
TEST_F(BitmapViewerTest, TheShippedLooksInEveryState) {
    class Dialog : public QWidget {
    public:
        // Paints the dialog frame under the buttons, so their see-through corners have a real
        // picture to show.
        void paintEvent(QPaintEvent*) override {
            QPainter p(this);
            DrawTiledFrame(p, size(), platform::Resources::Bitmap(2023));
        }
    } dialog;
    dialog.resize(300, 115);
    const QString captions[] = {QString::fromUtf8("同意"), QString::fromUtf8("不同意"),
                                QString::fromUtf8("强退"), QString::fromUtf8("取消")};
    // Declared after the dialog, so the buttons are deleted first and take themselves off their
    // parent. The other way round they would be deleted twice.
    std::vector<std::unique_ptr<CBitmapViewer>> buttons;
    for (int i = 0; i < 4; ++i) {
        auto b = std::make_unique<CBitmapViewer>(m_shared);
        // The buttons start at x 12, 82, 152 and 222, which leaves 12 pixels between neighbours.
        b->Create(&dialog, QRect(12 + 70 * i, 60, 58, 30), 8001 + i);
        b->SetImageKind(CBitmapViewer::kBitmaps);
        // As the button panel uses them: 207 normal (and disabled), 208 under the mouse, 209 pressed.
        b->AddFrame(207);
        b->AddFrame(208);
        b->AddFrame(209);
        b->SetDisabledImage(207);
        b->SetAnimated(false);
        b->SetNormalColor(MakeColour(10, 10, 140));
        b->SetCaption(captions[i]);
        // The last button is disabled and stands for the fourth state.
        b->SetEnabled(i != 3);
        buttons.push_back(std::move(b));
    }
    m_mouse.Move(*buttons[1]);
    // No leave is sent to button 1, so it keeps its hover frame while button 2 goes on to the
    // pressed one. One picture then holds all four states.
    m_mouse.Move(*buttons[2]);
    m_mouse.Press(*buttons[2]);
    const QImage shot = dialog.grab().toImage();
    if (const QByteArray dir = qgetenv("TAVLERO_RENDER_DIR"); !dir.isEmpty()) {
        shot.save(QString::fromLocal8Bit(dir) + "/bitmap_buttons.png");
    }
    // In the order of the buttons: at rest, under the mouse, pressed, disabled. The first and last
    // are the same bitmap.
    const QImage looks[] = {platform::Resources::Bitmap(207), platform::Resources::Bitmap(208),
                            platform::Resources::Bitmap(209), platform::Resources::Bitmap(207)};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const QPoint at(12 + 70 * i, 60);
        EXPECT_EQ(shot.pixel(at + QPoint(4, 24)), looks[i].pixel(4, 24)); // the frame chosen
        // The corner is compared with the dialog 10 pixels higher in the same column, which works
        // only where the frame looks alike in both rows.
        EXPECT_EQ(shot.pixel(at), shot.pixel(at + QPoint(0, -10)));       // the black corner shows the dialog
    }
}

TEST_F(BitmapViewerTest, TheTooltipAlwaysShows) {
    CBitmapViewer& b = Button(1, false);
    b.SetTooltip(QString::fromUtf8("关闭窗口"));
    EXPECT_EQ(b.toolTip(), QString::fromUtf8("关闭窗口"));
    // Qt otherwise shows tooltips only in an active window; this attribute lifts that limit.
    EXPECT_TRUE(b.testAttribute(Qt::WA_AlwaysShowToolTips));
}

} // namespace
} // namespace tavlero
