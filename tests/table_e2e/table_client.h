#pragma once
// One table client in the test process, put together as the program puts it together: the table graph
// (the model with its clocks, the ports over the real registry, outgoing path, saving and dialogs), the
// board panel and the action buttons observing the model, and the frame's connection over a real
// TCP socket control. The test plays it with the mouse, as a user would.
//
// Time is the test table's virtual clock: no timer of the table (keep-alive, watchdogs, countdowns, the
// game clock) fires unless the test advances it. Sockets are real; Until() runs the event loop.

#include "model/game_clock.h"
#include "platform/messages.h"
#include "protocol/connection/frame_connection.h"
#include "protocol/connection/message_rev.h"
#include "protocol/tcp/tcp_socket_control.h"
#include "shell/automation/player_manager_people.h"
#include "table/board/board_imp.h"
#include "table/button_board_imp.h"
#include "table/model_board_commands.h"
#include "table/ports/table_graph.h"
#include "table/ports/table_object_set.h"
#include "tests/support/test_mouse.h"
#include "tests/support/test_table.h"
#include "tests/table_e2e/wire_recorder.h"

#include <QApplication>
#include <QWidget>
#include <functional>
#include <memory>
#include <random>
#include <vector>

namespace tavlero {
class CBitmapViewer;
}

namespace tavlero::test {

struct E2ePerson {
    std::uint32_t id;
    const char* username;
    const char* nickname;
    std::int16_t seat;
};

inline constexpr std::int16_t kE2eTable = 1;
inline constexpr E2ePerson kMing{1001, "ming", "小明", 0};
inline constexpr E2ePerson kHong{1002, "hong", "小红", 1};
inline constexpr E2ePerson kGuan{1003, "guan", "观棋", 1}; // watches seat 1

// Keeps every message the frame hands to the table's windows.
class InboxWindow final : public QObject, public platform::MessageReceiver {
public:
    bool event(QEvent* e) override { return platform::deliverMessage(e, *this) || QObject::event(e); }
    void onMessage(const platform::Message& message) override {
        if (const CMessageRev* m = ReceivedMessage(message)) {
            types.push_back(m->type());
        }
    }
    bool Has(MessageType type) const { return std::find(types.begin(), types.end(), type) != types.end(); }
    std::vector<MessageType> types;
};

// Stands in for the frame window: its close request goes to the connection.
class FrameWindow final : public QObject, public platform::MessageReceiver {
public:
    bool event(QEvent* e) override { return platform::deliverMessage(e, *this) || QObject::event(e); }
    void onMessage(const platform::Message& message) override {
        if (message.id == platform::WM_CLOSE && connection != nullptr && connection->OnCloseRequest()) {
            closed = true;
        }
    }
    CFrameConnection* connection = nullptr;
    bool closed = false;
};

class TableClient {
public:
    // The local user and the other player as the lobby hands them over.
    TableClient(TestTable& env, const E2ePerson& me, const E2ePerson& other);
    ~TableClient();

    void Connect(std::uint16_t port);
    // Runs the event loop (and delivers the posted messages) until the condition holds or the wait ends.
    bool Until(const std::function<bool()>& condition, int timeoutMs = -1);
    // Virtual time for the table, a second at a time, with the network looked at in between.
    void Advance(int ms);

    // --- As the user does it ---
    void ClickSquare(int square);
    // A legal move of the local side, picked by the seed, clicked from and to; false when none was
    // possible now.
    bool PlayMove();
    void PressButton(int id);
    // Closes the table window (the frame's close request).
    void CloseWindow();
    // Puts a header on the line that fails its digest, bypassing the table: the server drops the
    // connection as it drops any broken stream, and the table hears nothing more on it.
    void BreakLine();

    // --- What the table shows ---
    template <class D> std::vector<D*> Open() const {
        std::vector<D*> out;
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (auto* d = dynamic_cast<D*>(w); d != nullptr && d->isVisible()) {
                out.push_back(d);
            }
        }
        return out;
    }
    template <class D> D* WaitFor(int timeoutMs = -1) {
        D* found = nullptr;
        Until(
            [&] {
                const auto open = Open<D>();
                found = open.empty() ? nullptr : open.front();
                return found != nullptr;
            },
            timeoutMs);
        return found;
    }
    // Clicks a dialog's button.
    void Click(CBitmapViewer& button);
    // The game runs, the local side is to move and has a move to play. After the other side's last
    // move the local side may be to move with none left: the game is over then, and its result is on
    // the way from the server.
    bool MyTurn() const;

    TableContext& Context() { return m_env.context(); }
    TableObjects Objects() { return m_objects.Objects(); }
    CDraughtsBoard& Board() { return *m_boardImp->Board(); }
    CButtonBoard& Buttons() { return *m_buttonsImp->Board(); }
    CFrameConnection& Frame() { return *m_frame; }
    CTablePortSet& Ports() { return m_graph->Ports(); }
    CTableModel& Model() { return m_graph->Model(); }
    const InboxWindow& Inbox() const { return m_inbox; }
    // Every message the table sent so far.
    const WireRecorder& Wire() const { return *m_wire; }
    bool WindowClosed() const { return m_frameWindow.closed; }
    ScriptedPrompter& Prompter() { return m_env.prompter(); }

private:
    TestTable& m_env;
    CTableObjectSet m_objects; // the table's long-lived objects, as the program's start-up owns them
    TestMouse m_mouse;
    std::mt19937 m_random{8};
    std::unique_ptr<QWidget> m_view;
    std::unique_ptr<CChnChessBoardImp> m_boardImp;
    std::unique_ptr<CTableGraph> m_graph;
    std::unique_ptr<CModelBoardCommands> m_commands;
    std::unique_ptr<CButtonBoardImp> m_buttonsImp;
    InboxWindow m_inbox;
    FrameWindow m_frameWindow;
    std::unique_ptr<PlayerManagerPeople> m_people;
    std::unique_ptr<TcpSocketControl> m_control;
    std::unique_ptr<WireRecorder> m_wire;
    std::unique_ptr<CFrameConnection> m_frame;
};

} // namespace tavlero::test
