#pragma once
// A whole table window in the test: the frame with its view and panels, on the build's skin, with a
// fake socket control, the test table's virtual clock and scripted prompter, and the people a test
// seats. Messages reach the windows as the frame broadcasts them.

#include "companions/bitmap_viewer.h"
#include "companions/chat_control_widget.h"
#include "companions/shell_open.h"
#include "platform/gbk.h"
#include "platform/lobby_window.h"
#include "platform/shell.h"
#include "players/player_manager.h"
#include "shell/automation/player_manager_people.h"
#include "skin/head_pictures.h"
#include "skin/settings.h"
#include "skin/skin_manager.h"
#include "table/board/board_imp.h"
#include "table/board/draughts_board.h"
#include "table/button_board.h"
#include "table/button_board_imp.h"
#include "table/ports/table_graph.h"
#include "tests/support/fake_socket_control.h"
#include "tests/support/qt_app.h"
#include "tests/support/table_fakes.h"
#include "tests/support/test_table.h"
#include "view/main_frame.h"
#include "view/main_view.h"
#include "view/view_services.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QTest>
#include <memory>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

namespace tavlero::test {

struct ViewCase {
    std::int16_t subtype = 1;
    std::int16_t mySeat = 0;
    int seated = 2;
    bool offline = false;
    bool savedOnTop = false; // the settings file says "showontop" before the window is made
    // The lobby's installation folder in the registry store (the build's sample), none when empty.
    QString lobbyFolder = QStringLiteral(TAVLERO_TEST_PROGRAM_DIR);
    ProtocolSettings protocol = ProtocolSettings::Defaults(); // what a real server is started with
    bool shown = true; // the window shown and its first frame painted before the test begins
};

inline PERSON SeatedPerson(std::uint32_t id, const char* name, const QString& nick, std::int16_t seat) {
    PERSON p;
    p.id = id;
    p.username = name;
    p.nickname = ToGbk(nick);
    p.seatno = seat;
    p.status = kSeatedStatus;
    p.watchno = -1;
    return p;
}

// The first listed move of the rules' side whose start and target have a single route.
inline std::optional<std::pair<int, int>> SingleRouteMove(const CDraughtsRules& rules) {
    std::vector<int> movable;
    rules.GetMovablePieces(movable);
    for (int from : movable) {
        std::vector<int> targets;
        rules.GetTargets(from, targets);
        for (int to : targets) {
            std::vector<std::vector<int>> routes;
            rules.GetRoutes(from, to, routes);
            if (routes.size() == 1) {
                return std::pair(from, to);
            }
        }
    }
    return std::nullopt;
}

class ViewTable {
public:
    // A test's own control (a real one against a server) replaces the fake one.
    explicit ViewTable(ViewCase c = {}, CSocketControl* realControl = nullptr) : env(c.protocol) {
        EnsureQtApp();
        TableContext& t = context();
        if (!c.lobbyFolder.isEmpty()) {
            env.registry().setValue(QStringLiteral("SoftWare/Vessmark/AppPath"), c.lobbyFolder);
        }
        t.Lobby.subtype = c.subtype;
        t.Lobby.seatCount = 2;
        t.OfflineReview = c.offline;
        CSkinManager& skin = env.skin();
        if (!skin.LoadSkin(SkinEnvironment{c.subtype, TAVLERO_TEST_PROGRAM_DIR, 1024})) {
            throw std::runtime_error("the build's skin is missing: build tavlero_artwork first");
        }
        CPlayerManager& players = env.players();
        players.AddFromLobby(SeatedPerson(1001, "alice", QStringLiteral("白方小艾"), 0));
        if (c.seated > 1) {
            players.AddFromLobby(SeatedPerson(1002, "bob", QStringLiteral("黑方小波"), 1));
        }
        players.SetMyId(c.mySeat == 0 ? 1001 : 1002);
        if (c.offline) {
            // As the review start-up deals them: seat 0 first, sides from the bottom side.
            players.SetFirstMoveSeat(0);
            players.SetSeatToMove(0);
            players.AssignSides(t.BottomSide);
        }
        if (c.savedOnTop) {
            TableSettings saved;
            saved.showontop = 1;
            SaveSettings(saved, SettingsPlaces::Current(), TableTitle(skin));
        }
        people = std::make_unique<PlayerManagerPeople>(players);
        graph = std::make_unique<CTableGraph>(t, env.objects());
        ports = &graph->Ports();
        // As the program's table window does when it opens.
        heads.Load(HeadPictureSources{&env.registry(), env.prompter(), TableTitle(skin)});
        frame = std::make_unique<CMainFrame>(t, *graph, realControl != nullptr ? *realControl : control,
                                             *people, ViewServices{shell, heads, programs, skin, lobby});
        frame->View()->Create();
        frame->move(0, 0);
        if (c.shown) {
            frame->show();
            Settle();
        }
    }
    ~ViewTable() {
        frame.reset();
        graph.reset();
    }

    TableContext& context() { return env.context(); }
    CMainView& view() { return *frame->View(); }
    CDraughtsBoard& board() { return *view().BoardPanel()->Board(); }
    CButtonBoard& buttons() { return *view().ButtonPanel()->Board(); }
    CBaseChatView& chat() { return *view().ChatView(); }
    CChatControlWidget& chatControl() {
        return *static_cast<CChatControlWidget*>(chat().Chat().ControlWindow());
    }
    const CSkinManager& skin() { return env.skin(); }

    // Delivers what is posted and lets Qt paint.
    void Settle() {
        for (int i = 0; i < 3; ++i) {
            env.clock().advance(0);
            QApplication::processEvents();
        }
    }
    // Virtual time passes, a board animation step at a time.
    void Pass(int ms) {
        for (int t = 0; t < ms; t += 50) {
            env.clock().advance(50);
            QApplication::processEvents();
        }
    }
    template <class Record> void Broadcast(MessageType type, const Record& record) {
        const auto bytes = record.Encode();
        frame->Connection().Broadcast(type, static_cast<std::int32_t>(bytes.size()), bytes);
        Settle();
    }

    void ClickButton(int id) {
        CBitmapViewer* button = buttons().ButtonWindow(id);
        if (button == nullptr) {
            throw std::runtime_error("no such button");
        }
        QTest::mouseClick(static_cast<QWidget*>(button), Qt::LeftButton, Qt::NoModifier,
                          static_cast<QWidget*>(button)->rect().center());
        Settle();
    }
    void ClickSquare(int square) {
        QTest::mouseClick(&board(), Qt::LeftButton, Qt::NoModifier, board().SquareCentre(square));
        Settle();
    }
    // Plays the first listed move of the side to move whose start and target have a single route.
    bool PlayAMove() {
        const auto move = SingleRouteMove(board().Rules());
        if (!move) {
            return false;
        }
        ClickSquare(move->first);
        ClickSquare(move->second);
        Pass(1500); // the move's animation
        return true;
    }

    QImage Shot() { return frame->grab().toImage(); }
    // Keeps a picture of the window beside the test for a person to look at.
    void Save(const QImage& image, const QString& name) {
        QDir().mkpath(TAVLERO_VIEW_SHOTS);
        image.save(QStringLiteral(TAVLERO_VIEW_SHOTS "/") + name + QStringLiteral(".png"));
    }

    ObjectsTable env;
    FakeSocketControl control;
    RecordingShellOpen shell; // the pages the table opened
    platform::RecordingShell programs; // the programs the table started
    platform::RecordingLobbyWindow lobby; // the hall button's calls
    CHeadPictureSet heads;
    std::unique_ptr<PlayerManagerPeople> people;
    std::unique_ptr<CTableGraph> graph;
    CTablePortSet* ports = nullptr;
    std::unique_ptr<CMainFrame> frame;
};

} // namespace tavlero::test
