// The action button panel as a window: its buttons on the skin's grid, the enabling mirrored on the
// button windows, clicks turned into commands, broadcasts taken from posted envelopes, and the table
// background under the panel.

#include "companions/bitmap_viewer.h"
#include "platform/media/resources.h"
#include "protocol/connection/message_rev.h"
#include "skin/skin_manager.h"
#include "table/button_board_imp.h"
#include "table/button_ids.h"
#include "tests/support/qt_app.h"
#include "tests/support/received_envelope.h"
#include "tests/support/table_fakes.h"
#include "tests/support/test_mouse.h"

#include <QDir>
#include <QPointer>
#include <gtest/gtest.h>
#include <memory>

namespace tavlero::test {
namespace {

// Loads the skin for each test but leaves the panel to MakePanel(), so a test can change the skin
// or the mode before the buttons are made. The owner is declared after the table and so is
// destroyed before it.
class ButtonBoardTest : public ::testing::Test {
protected:
    ButtonBoardTest() {
        EnsureQtApp();
        CSkinManager& skin = t.env.skin();
        // Only kept here, because a fatal assertion cannot be used in a constructor; the tests
        // that depend on the artwork assert it themselves.
        skinLoaded = skin.LoadSkin(SkinEnvironment{1, TAVLERO_TEST_PROGRAM_DIR, 1024});
    }

    std::unique_ptr<CButtonBoardImp> MakePanel() {
        auto panel = std::make_unique<CButtonBoardImp>(
            t.context(), t.model,
            ButtonBoardPorts{t.board, t.seats, t.outgoing, t.tablePort, t.dialogs, t.env.skin(),
                             t.env.buttons(), [](const QString&) { return std::optional<GameRecord>(); }});
        panel->Attach(owner.get(), owner.get());
        return panel;
    }
    // As the frame broadcasts it: to the table model, which the panel observes.
    template <class Record> void Broadcast(QObject*, MessageType type, const Record& record) {
        // The envelope is only queued by the post; the drain at the end delivers it, so the panel
        // has followed the model by the time the caller looks. A record that gives no envelope
        // posts nothing.
        const auto body = record.Encode();
        if (auto message = test::EnvelopeOf(type, body)) {
            PostEnvelope(&t.model, std::make_shared<const CMessageRev>(std::move(*message)));
        }
        platform::drainMessages();
    }
    // Returns the enabled ids in the order of Buttons(), and on the way checks that the panel's
    // own flag and the button window agree for each button, so every use of it tests the mirroring
    // too.
    std::vector<int> Enabled(const CButtonBoard& b) const {
        std::vector<int> out;
        for (const auto& [id, button] : b.Buttons()) {
            EXPECT_EQ(button.enabled, b.ButtonWindow(id)->IsEnabledButton()) << id;
            if (button.enabled) {
                out.push_back(id);
            }
        }
        return out;
    }

    FlowTable t;
    TestMouse mouse;
    std::unique_ptr<QWidget> owner = std::make_unique<QWidget>();
    bool skinLoaded = false;
};

// Runs the same checks online and offline. Offline, load stands in the second place instead of
// swap, there is no guess button, and start and load are enabled from the beginning.
TEST_F(ButtonBoardTest, ButtonsOfEachModeOnTheSkinGrid) {
    ASSERT_TRUE(skinLoaded) << "build tavlero_artwork first";
    struct Case {
        bool offline;
        std::map<int, QPoint> at;
        std::vector<int> enabled;
    };
    // 1024 skin of the 10x10 board: buttons 58 x 28, 70 pixels apart, eight columns, one row.
    const std::vector<Case> cases{
        {false,
         {{button::kStart, {0, 0}},
          {button::kSwap, {70, 0}},
          {button::kTakeBack, {140, 0}},
          {button::kResign, {210, 0}},
          {button::kDraw, {280, 0}},
          {button::kRecord, {350, 0}},
          {button::kSave, {420, 0}},
          {button::kGuess, {490, 0}}},
         {}},
        {true,
         {{button::kStart, {0, 0}},
          {button::kLoad, {70, 0}},
          {button::kTakeBack, {140, 0}},
          {button::kResign, {210, 0}},
          {button::kDraw, {280, 0}},
          {button::kRecord, {350, 0}},
          {button::kSave, {420, 0}}},
         {button::kStart, button::kLoad}},
    };
    for (const Case& c : cases) {
        // The mode must be set before the panel is made, as the set of buttons depends on it. The
        // panel of the previous round is gone by then.
        t.context().OfflineReview = c.offline;
        auto panel = MakePanel();
        CButtonBoard& b = *panel->Board();
        EXPECT_EQ(b.parentWidget(), owner.get());
        EXPECT_EQ(b.objectName(), "201");
        EXPECT_TRUE(b.isVisibleTo(owner.get()));
        ASSERT_EQ(b.Buttons().size(), c.at.size());
        for (const auto& [id, origin] : c.at) {
            ASSERT_NE(b.ButtonWindow(id), nullptr) << id;
            EXPECT_EQ(b.ButtonWindow(id)->geometry(), QRect(origin, QSize(58, 28))) << id;
        }
        EXPECT_EQ(Enabled(b), c.enabled);
        EXPECT_EQ(b.Buttons().at(button::kStart).text, "开始");
        // Seven steps of 70 to the last column plus one button of 58 make 548. Offline has only
        // seven buttons but the same width, so the size follows the skin's grid and not the number
        // of buttons.
        EXPECT_EQ(b.PanelSize(), QSize(7 * 70 + 58, 28));
        panel->Layout(52, 674, 999, 999); // the size given is not used
        EXPECT_EQ(b.geometry(), QRect(52, 674, 548, 28));
    }
}

TEST_F(ButtonBoardTest, AGridOfTwoRowsAndABrokenOne) {
    CSkinManager& skin = t.env.skin();
    // Four columns and two rows: the record button has position 5 counted from 0, which is row 1,
    // column 1, so x is 70 and y is 32. The panel is 3 * 70 + 58 = 268 wide and 32 + 28 = 60 high.
    skin.buttoncol = 4;
    skin.buttonrow = 2;
    auto panel = MakePanel();
    EXPECT_EQ(panel->Board()->ButtonWindow(button::kRecord)->pos(), QPoint(70, 32)); // position 5
    EXPECT_EQ(panel->Board()->PanelSize(), QSize(3 * 70 + 58, 32 + 28));

    // Nothing in a skin file may divide by zero or size a window negatively.
    skin.buttoncol = 0;
    skin.buttonrow = -3;
    skin.buttonsize = {-5, -5};
    // The buttons are made again on the same panel to take up the changed skin values. Zero
    // columns count as one, so the guess button at position 7 lands at x 0, y 7 * 32 = 224, and
    // the negative sizes end as an empty panel.
    panel->Board()->CreateButtons();
    EXPECT_EQ(panel->Board()->ButtonWindow(button::kGuess)->pos(), QPoint(0, 7 * 32));
    EXPECT_EQ(panel->Board()->PanelSize(), QSize(0, 0));
}

TEST_F(ButtonBoardTest, BroadcastsEnableTheWindowsAndClicksBecomeCommands) {
    auto panel = MakePanel();
    CButtonBoard& b = *panel->Board();
    Broadcast(&b, MSG_TABLE_RESET, TableReset{});
    // The model answers the reset itself; the panel only follows.
    ASSERT_EQ(t.outgoing.SentTypes(), std::vector<MessageType>{MSG_RESET_ACK});
    // Cleared so that the checks below see only what the clicks send.
    t.outgoing.sent.clear();
    // One seat's answer is not enough; start and swap come on when the other seat has answered as
    // well.
    Broadcast(&b, MSG_RESET_ACK, ResetAck{0, 1});
    EXPECT_EQ(Enabled(b), std::vector<int>{});
    Broadcast(&b, MSG_RESET_ACK, ResetAck{1, 1});
    EXPECT_EQ(Enabled(b), (std::vector<int>{button::kStart, button::kSwap}));

    // A disabled button ignores the mouse.
    mouse.Click(*b.ButtonWindow(button::kSave));
    EXPECT_TRUE(t.outgoing.sent.empty());
    EXPECT_TRUE(t.tablePort.saves.empty());

    // The click sends the request, and the broadcast that follows plays its return from the
    // server; after it start is off and swap stays on.
    mouse.Click(*b.ButtonWindow(button::kStart));
    ASSERT_EQ(t.outgoing.SentTypes(), std::vector<MessageType>{MSG_START});
    EXPECT_EQ(t.outgoing.sent[0].body, Bytes(StartRequest{0, 1}));
    Broadcast(&b, MSG_START, StartRequest{0, 1});
    EXPECT_EQ(Enabled(b), std::vector<int>{button::kSwap});
    mouse.Click(*b.ButtonWindow(button::kSwap));
    EXPECT_EQ(t.dialogs.shown, QStringList{"request:swap"});

    // A broken body changes nothing: it is refused where it is read.
    EXPECT_FALSE(test::EnvelopeOf(MSG_START, std::span<const std::uint8_t>()));
    platform::drainMessages();
    EXPECT_EQ(Enabled(b), std::vector<int>{button::kSwap});
}

TEST_F(ButtonBoardTest, PaintsTheTableBackgroundUnderThePanel) {
    ASSERT_TRUE(skinLoaded);
    auto panel = MakePanel();
    CButtonBoard& b = *panel->Board();
    // Puts the panel at the origin of its owner; its size still comes from the skin.
    panel->Layout(0, 0, 0, 0);
    const CSkinManager& skin = t.env.skin();
    // Some enabled, one under the mouse, for the picture.
    b.EnableButton(button::kStart, true);
    b.EnableButton(button::kSwap, true);
    mouse.Move(*b.ButtonWindow(button::kSwap));
    const QImage shot = b.grab().toImage();
    // The picture, doubled in size, is for a person to look at; the checks below read the shot
    // itself. The variable chooses another folder for it.
    const QString folder = qEnvironmentVariableIsSet("TAVLERO_RENDER_DIR")
                               ? qEnvironmentVariable("TAVLERO_RENDER_DIR")
                               : QStringLiteral("/tmp/tavlero-table-dialogs");
    QDir().mkpath(folder);
    shot.scaled(shot.size() * 2).save(folder + "/button-panel.png");
    // The panel's place on the table picture: pixel p of the shot must equal pixel under + p of
    // the background.
    const QPoint under(skin.buttonboardrect.left, skin.buttonboardrect.top);
    // Between two buttons the table shows.
    for (const QPoint p : {QPoint(63, 3), QPoint(66, 20), QPoint(545, 27)}) {
        EXPECT_EQ(shot.pixelColor(p), skin.m_bmpBack.pixelColor(under + p)) << p.x() << "," << p.y();
    }
    // On a button its normal look shows.
    const QImage look = platform::Resources::Bitmap(207);
    ASSERT_FALSE(look.isNull());
    const QPoint inButton(2, 14);
    // A black sample would also match a shot left black there, so the comparison below would prove
    // little.
    ASSERT_NE(look.pixelColor(inButton), QColor(Qt::black));
    // x 140 is the take-back button, which this test neither enables nor hovers over.
    EXPECT_EQ(shot.pixelColor(QPoint(140, 0) + inButton), look.pixelColor(inButton));
}

// The board is a child of the owner, so Qt deletes it with the owner while the panel object lives
// on. The panel must then report no board and accept a layout call without touching the deleted
// widget.
TEST_F(ButtonBoardTest, TheOwnerMayGoFirst) {
    auto panel = MakePanel();
    QPointer<CButtonBoard> b = panel->Board();
    owner.reset();
    EXPECT_TRUE(b.isNull());
    EXPECT_EQ(panel->Board(), nullptr);
    panel->Layout(1, 2, 3, 4); // does nothing
}

} // namespace
} // namespace tavlero::test
