// What a player sees of the magic actions on a desktop without a compositor: screenshots of a real X
// server (tests/xserver), over a backdrop of one colour that stands for whatever lies below.

#include "actions/action_catalogue.h"
#include "actions/action_manager.h"
#include "actions/action_skin.h"
#include "actions/compositor.h"
#include "actions/dialog_action_word.h"
#include "gif_writer.h" // the artwork generator's, from resources/actionart
#include "platform/shell.h"
#include "players/person_directory.h"
#include "players/player_manager.h"
#include "tests/actions/action_fixture.h"
#include "tests/support/test_table.h"
#include "tests/xserver/x_server.h"

#include <QDir>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <QWidget>
#include <algorithm>
#include <gtest/gtest.h>

namespace tavlero {
namespace {

using test::Near;
using test::ScreenPixel;
using test::WaitUntil;

const QRgb kBackdrop = qRgb(0, 160, 0);

// A window of one colour; the backdrop covers most of the screen.
class Plain final : public QWidget {
public:
    Plain(QRgb colour, const QRect& where) : QWidget(nullptr, Qt::FramelessWindowHint), m_colour(colour) {
        setGeometry(where);
        show();
    }

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), QColor(m_colour)); }

private:
    QRgb m_colour;
};

void SaveShot(const char* name) {
    QDir().mkpath(TAVLERO_SCREEN_SHOTS);
    test::GrabScreen().save(QStringLiteral(TAVLERO_SCREEN_SHOTS "/") + name + ".png");
}

class ActionsOnScreen : public ::testing::Test {
protected:
    // Short of the whole screen: a window manager would take a window of its size for a full-screen one
    // and keep it above everything.
    ActionsOnScreen() : backdrop(kBackdrop, QRect(0, 0, 1240, 780)) {
        skin.Load(TAVLERO_TEST_PROGRAM_DIR);
        // The first window of the program waits for the window manager to come up: on a loaded
        // machine that is more than the other waits need.
        EXPECT_TRUE(WaitUntil([] { return Near(ScreenPixel({640, 400}), kBackdrop); }, 30000));
    }

    Plain backdrop;
    CActionSkin skin;
};

TEST_F(ActionsOnScreen, TheMessageDialogIsDrawnInsideItsRoundedShapeAndOnlyThere) {
    ASSERT_FALSE(skin.worddlg.isNull());
    test::TestTable env;
    PersonDirectory people{env.prompter(), QStringLiteral("国际跳棋")};
    ActionItem item;
    item.name = ToGbk(QStringLiteral("送鲜花"));
    item.tipMaxLen = 30;
    item.defaultTip = ToGbk(QStringLiteral("%s送你一束花！"));
    CDialogActionWord dialog(&backdrop, item, skin, people, MagicActionRecord{},
                             ToGbk(QStringLiteral("小艾")), env.prompter());
    const QPoint at(200, 150);
    dialog.move(at);
    dialog.show();
    // A plain place of the dialog's picture, left of its buttons and below the action's name.
    const QPoint plain(60, 205);
    const QRgb drawn = skin.worddlg.pixel(plain);
    const bool shown = WaitUntil([&] { return Near(ScreenPixel(at + plain), drawn); });
    // The corners outside the rounded outline show what lies below, once the window manager has cut
    // its frame to the window's shape too.
    const QPoint corners[] = {at, at + QPoint(dialog.width() - 1, dialog.height() - 1)};
    const bool cut = WaitUntil([&] {
        return std::all_of(std::begin(corners), std::end(corners),
                           [](QPoint c) { return Near(ScreenPixel(c), kBackdrop); });
    });
    SaveShot("message_dialog");
    EXPECT_TRUE(shown) << "the dialog's own picture is not on the screen";
    EXPECT_TRUE(Near(ScreenPixel(at + QPoint(180, 12)), skin.worddlg.pixel(180, 12)));
    EXPECT_TRUE(cut) << std::hex << ScreenPixel(corners[0]) << " " << ScreenPixel(corners[1]);
}

// An animation of a red disc on a see-through ground, three frames of a second each.
QString DiscAnimation(const QTemporaryDir& folder) {
    std::vector<QImage> frames;
    for (int f = 0; f < 3; ++f) {
        QImage frame(120, 120, QImage::Format_ARGB32_Premultiplied);
        frame.fill(Qt::transparent);
        QPainter p(&frame);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(220, 0, 0));
        p.drawEllipse(QPoint(60, 60), 30, 30);
        p.end();
        frames.push_back(frame);
    }
    const QString path = folder.path() + "/disc.gif";
    EXPECT_TRUE(art::WriteGif(path, frames, 100));
    return path;
}

// The player with the disc over a rectangle, saying how it shows a windowless action.
class DiscPlayer {
public:
    explicit DiscPlayer(const QRect& area) : m_area(area) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("tavlero.actions.info=true"));
        m_process.setProcessEnvironment(env);
        m_process.start(TAVLERO_PLAYER_PROGRAM, {QStringLiteral("/%1#%2#%3#%4#%5#0##1")
                                                      .arg(DiscAnimation(m_folder))
                                                      .arg(area.left())
                                                      .arg(area.top())
                                                      .arg(area.left() + area.width())
                                                      .arg(area.top() + area.height())});
    }
    ~DiscPlayer() {
        m_process.kill();
        m_process.waitForFinished(3000);
    }
    bool Shown() { return WaitUntil([&] { return Near(ScreenPixel(m_area.center()), kRed, 24); }); }
    // Whether it has said that, or says it soon.
    bool Says(const QString& text) {
        return WaitUntil([&] {
            m_said += QString::fromLocal8Bit(m_process.readAllStandardError());
            return m_said.contains(text);
        });
    }
    // What lies below shows around the disc, inside the player's rectangle.
    void ExpectNoBox() {
        for (const QPoint corner : {m_area.topLeft() + QPoint(4, 4), m_area.bottomRight() - QPoint(4, 4),
                                    QPoint(m_area.left() + 4, m_area.center().y())}) {
            EXPECT_TRUE(Near(ScreenPixel(corner), kBackdrop))
                << corner.x() << "," << corner.y() << " shows " << std::hex << ScreenPixel(corner);
        }
    }

    static constexpr QRgb kRed = qRgb(220, 0, 0);

private:
    QTemporaryDir m_folder;
    QRect m_area;
    QProcess m_process;
    QString m_said;
};

TEST_F(ActionsOnScreen, AWindowlessActionShowsItsPictureAndNoBoxAroundIt) {
    ASSERT_FALSE(CompositorRuns());
    DiscPlayer player(QRect(300, 200, 120, 120));
    const bool shown = player.Shown();
    SaveShot("windowless_action");
    ASSERT_TRUE(shown) << "the animation never showed";
    player.ExpectNoBox();
    EXPECT_TRUE(player.Says(QStringLiteral("cut to the picture's shape")));
}

TEST_F(ActionsOnScreen, WhereACompositorRunsTheActionIsSeeThroughByIt) {
    test::Compositor compositor;
    if (!compositor.Running()) {
        GTEST_SKIP() << "no compositing manager on this machine (Debian package xcompmgr)";
    }
    ASSERT_TRUE(WaitUntil([] { return CompositorRuns(); }));
    DiscPlayer player(QRect(500, 300, 120, 120));
    const bool shown = player.Shown();
    SaveShot("windowless_action_composited");
    ASSERT_TRUE(shown) << "the animation never showed";
    player.ExpectNoBox();
    EXPECT_TRUE(player.Says(QStringLiteral("see-through: a compositor")));
}

// The table window at the top left of the screen, its title bar 34 pixels high, and the sample
// catalogue; the opponent (1002) sits at the top.
class BoardsOnScreen : public ActionsOnScreen {
protected:
    BoardsOnScreen() {
        players.AddFromLobby(test::Person(1001, QStringLiteral("你"), 0));
        players.AddFromLobby(test::Person(1002, QStringLiteral("机器人"), 1));
        players.SetMyId(1001);
        people.AddToolPerson(players.FindById(1002));
        people.setMySelf(players.FindById(1001));
        manager.ReadActionConfig(TAVLERO_TEST_LOBBY_DIR);
        EXPECT_TRUE(WaitUntil([&] { return Near(ScreenPixel({500, 400}), kTable); }));
    }
    // The board as a player sees it: shown, and its own plain colour at a point below its type buttons.
    bool BoardShown() {
        CDialogActionBoard* board = manager.Board();
        return board != nullptr && WaitUntil([&] {
                   return Near(ScreenPixel(board->geometry().topLeft() + QPoint(board->width() / 2, 100)),
                               kBoardBack);
               });
    }
    // No pixel of the board's colour right of the table window, or over its title bar.
    int BoardPixelsOutsideTheRoom() {
        const QImage screen = test::GrabScreen();
        int outside = 0;
        for (int y = 0; y < screen.height(); y += 4) {
            for (int x = 0; x < screen.width(); x += 4) {
                const bool inRoom = x < kWindow.right() && y >= kTitle && y < kWindow.bottom();
                outside += !inRoom && Near(screen.pixel(x, y), kBoardBack, 2) ? 1 : 0;
            }
        }
        return outside;
    }

    static constexpr QRgb kTable = qRgb(58, 42, 28);
    static constexpr QRgb kBoardBack = qRgb(0xF4, 0xEE, 0xDC);
    static constexpr int kTitle = 34;
    const QRect kWindow{0, 0, 1024, 720};
    Plain view{kTable, kWindow};
    test::TestTable env;
    CPlayerManager players{env.context()};
    PersonDirectory people{env.prompter(), QStringLiteral("国际跳棋")};
    test::RecordingListener listener;
    test::RecordingChat chat;
    platform::RecordingShell shell;
    CActionManager manager{ActionManagerPorts{people, players, skin, listener, chat, env.prompter(), shell,
                                              view, nullptr, kTitle}};
};

TEST_F(BoardsOnScreen, TheAvatarsBoardForTheOpponentStaysInsideTheWindowAndOffersBlessings) {
    // The "魔" button of the opponent's avatar, near the window's right edge: the board opens below it.
    manager.OpenActionBoard(1002, QPoint(737, 152));
    ASSERT_TRUE(BoardShown());
    SaveShot("avatar_board");
    EXPECT_EQ(BoardPixelsOutsideTheRoom(), 0);
    CDialogActionBoard& board = *manager.Board();
    EXPECT_LE(board.geometry().right(), kWindow.right());
    board.ChooseType(0);
    ASSERT_EQ(FromGbk(manager.Catalogue().types.at(0).name), QStringLiteral("祝福"));
    EXPECT_FALSE(board.Offered().empty()) << "no blessing to send the opponent";
}

TEST_F(BoardsOnScreen, TheWandsBoardOpensBelowTheTitleBar) {
    // The wand at 960,282-998,320: the board's bottom right at the button's top right would lie above
    // the window's top.
    manager.OpenActionBoardAbove(QPoint(998, 282));
    ASSERT_TRUE(BoardShown());
    SaveShot("wand_board");
    EXPECT_EQ(BoardPixelsOutsideTheRoom(), 0);
    EXPECT_GE(manager.Board()->geometry().top(), kTitle);
    EXPECT_TRUE(Near(ScreenPixel({700, 20}), kTable));
}

} // namespace
} // namespace tavlero
