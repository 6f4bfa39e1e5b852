/*
 * Assembles one playable table inside the test process and drives it through mouse clicks, posted
 * messages and a virtual clock. The constructor fills the context and the player registry, then
 * builds graph, boards and connection in that order, since the later parts take references to the
 * earlier ones. Connect starts the traffic; Until and Advance give the event loop its turns.
 * PlayMove takes a legal move from the board's rules and clicks it, so it enters the way a user's
 * move does.
 */
#include "tests/table_e2e/table_client.h"

#include "companions/bitmap_viewer.h"
#include "platform/gbk.h"
#include "players/player_manager.h"
#include "skin/settings.h"
#include "skin/skin_manager.h"
#include "table/dialog_result.h"
#include "table/negotiation_dialog.h"
#include "tests/table_e2e/e2e_processes.h"

#include <QtTest/QTest>
#include <array>
#include <stdexcept>

namespace tavlero::test {

namespace {

// The registry holds nicknames as GBK bytes, so the UTF-8 literal is converted here. A seated
// person gets watchno -1; a watcher gets 0 and the seat he watches, so kGuan becomes seatno 1,
// watchno 0.
PERSON LobbyPerson(const E2ePerson& p, bool watching) {
    PERSON person;
    person.id = p.id;
    person.username = p.username;
    person.nickname = ToGbk(QString::fromUtf8(p.nickname));
    person.status = watching ? kWatcherStatus : kSeatedStatus;
    person.seatno = p.seat;
    person.watchno = watching ? 0 : -1;
    person.deskno = kE2eTable;
    return person;
}

} // namespace

TableClient::TableClient(TestTable& env, const E2ePerson& me, const E2ePerson& other)
    : m_env(env), m_objects(env.context(), E2eProtocol()) {
    TableContext& table = env.context();
    const bool watching = me.id == kGuan.id;
    table.Lobby.serverAddress = "127.0.0.1";
    table.Lobby.tableNumber = kE2eTable;
    table.Lobby.seatCount = 2;
    table.Lobby.subtype = 1;
    table.WatchMode = watching ? WatchMode::kWatcher : WatchMode::kPlayer;
    const TableObjects objects = m_objects.Objects();
    CPlayerManager& players = objects.players;
    players.AddFromLobby(LobbyPerson(me, watching));
    players.AddFromLobby(LobbyPerson(other, false));
    if (watching) {
        players.AddFromLobby(LobbyPerson(kHong, false));
        players.AddFromLobby(LobbyPerson(kMing, false));
    }
    players.SetMyId(me.id);
    CSkinManager& skin = objects.skin;
    // The sizes and rectangles below come from the skin, so a failed load has to stop construction
    // before the view is made.
    if (!skin.LoadSkin(SkinEnvironment{1, TAVLERO_TEST_PROGRAM_DIR, 1024})) {
        throw std::runtime_error("the build's skin is missing: build tavlero_artwork first");
    }
    objects.settings.savetype = 1; // finished games are saved without asking

    m_view = std::make_unique<QWidget>();
    m_view->resize(skin.size.cx, skin.size.cy);
    m_graph = std::make_unique<CTableGraph>(table, objects);
    CTablePortSet& ports = m_graph->Ports();
    m_boardImp = std::make_unique<CChnChessBoardImp>(table, Model(),
                                                     BoardPorts{ports.Seats(), ports.Outgoing(),
                                                                ports.Table(), ports.Dialogs(),
                                                                objects.settings, skin, objects.buttons});
    m_boardImp->Attach(m_view.get(), m_view.get());
    const SkinRect board = skin.chessboardrect;
    m_boardImp->Layout(board.left, board.top, board.Width(), board.Height());
    m_commands = std::make_unique<CModelBoardCommands>(Model());
    m_buttonsImp = std::make_unique<CButtonBoardImp>(
        table, Model(),
        ButtonBoardPorts{*m_commands, ports.Seats(), ports.Outgoing(), ports.Table(), ports.Dialogs(), skin,
                         objects.buttons, ports.Loader()});
    m_buttonsImp->Attach(m_view.get(), m_view.get());
    m_buttonsImp->Layout(skin.buttonboardrect.left, skin.buttonboardrect.top, 0, 0);
    m_view->show();

    m_people = std::make_unique<PlayerManagerPeople>(players);
    m_control = std::make_unique<TcpSocketControl>(m_env.clock());
    // The frame sends through the recorder to the TCP control. The recorder's destructor still
    // calls the control, so the control must stay declared before it in the class.
    m_wire = std::make_unique<WireRecorder>(*m_control);
    m_frame = std::make_unique<CFrameConnection>(table, objects.protocol, *m_wire, objects.outgoing,
                                                 *m_people, ports.Host());
    m_frameWindow.connection = m_frame.get();
    m_frame->SetFrameWindow(&m_frameWindow);
    ports.SetCloseTable([this] { m_frame->CloseTable(); });
    // The people's feed and the model, as the frame window registers them; the windows observe them.
    m_frame->RegisterWindow(&m_graph->People(), kPeopleRecords);
    m_frame->RegisterWindow(&Model(), kGameRecords);
    m_frame->SetLinkEvents(&Model());
    m_frame->RegisterWindow(&m_inbox);
}

TableClient::~TableClient() {
    // Open dialogs hold the ports; they go first.
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w != m_view.get()) {
            w->deleteLater();
        }
    }
    // deleteLater only queues the deletion; sending those events now destroys the dialogs while
    // the graph and its ports still live.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void TableClient::Connect(std::uint16_t port) {
    // The cast keeps all 16 bits, but a port above 32767 turns negative in the signed type: 50000
    // becomes -15536.
    Context().Lobby.serverPort = static_cast<std::int16_t>(port);
    m_frame->ConnectToServer();
}

bool TableClient::Until(const std::function<bool()>& condition, int timeoutMs) {
    return QTest::qWaitFor(
        [&] {
            // Advancing by zero leaves virtual time where it is, so waiting for the network uses
            // up no countdown. The timeout itself is real time.
            m_env.clock().advance(0);
            return condition();
        },
        timeoutMs < 0 ? kE2eWaitMs : timeoutMs);
}

void TableClient::Advance(int ms) {
    for (int done = 0; done < ms; done += 1000) {
        // Advance(2500) steps 1000, 1000 and 500. The 5 real milliseconds after a step let an
        // answer arrive before the next one sets off a timer.
        m_env.clock().advance(std::min(1000, ms - done));
        QTest::qWait(5);
    }
}

void TableClient::BreakLine() {
    const std::array<std::uint8_t, 32> garbage{0xde, 0xad};
    // Sent on the control itself, past the recorder, so these bytes stay out of Wire(). The 30
    // elements not listed are zero.
    m_control->SendData(garbage);
}

void TableClient::ClickSquare(int square) {
    m_mouse.Press(Board(), Board().SquareCentre(square));
    m_mouse.Release(Board(), Board().SquareCentre(square));
    platform::drainMessages();
}

bool TableClient::MyTurn() const {
    auto& self = const_cast<TableClient&>(*this);
    if (self.Context().TableState != TableState::kPlaying || self.Board().MoveLock() ||
        self.Ports().Seats().SeatToMove() != self.Ports().Seats().LocalSeat()) {
        return false;
    }
    // A move that leaves this side stuck hands it the turn while the game is already over: the table has
    // claimed the result and waits for the server's answer. That is no turn to play.
    std::vector<int> pieces;
    self.Board().Rules().GetMovablePieces(pieces);
    return !pieces.empty();
}

bool TableClient::PlayMove() {
    if (!MyTurn()) {
        return false;
    }
    std::vector<int> pieces, targets;
    Board().Rules().GetMovablePieces(pieces);
    if (pieces.empty()) {
        return false;
    }
    // The generator has a fixed seed, and a completed move draws twice: first for the piece, then
    // for the target. An extra draw or another order would change the later moves and the recorded
    // bytes with them.
    const int from = pieces[m_random() % pieces.size()];
    Board().Rules().GetTargets(from, targets);
    if (targets.empty()) {
        return false;
    }
    ClickSquare(from);
    ClickSquare(targets[m_random() % targets.size()]);
    // MyTurn required an unlocked board, so a lock now means the two clicks were taken as a move.
    return Board().MoveLock();
}

void TableClient::PressButton(int id) {
    CBitmapViewer* button = Buttons().ButtonWindow(id);
    if (button != nullptr) {
        m_mouse.Click(*button);
    }
}

void TableClient::Click(CBitmapViewer& button) {
    m_mouse.Click(button);
}

void TableClient::CloseWindow() {
    // The window counts as closed only if OnCloseRequest agrees, so WindowClosed() can still be
    // false after this returns.
    platform::postMessage(&m_frameWindow, platform::WM_CLOSE);
    platform::drainMessages();
}

} // namespace tavlero::test
