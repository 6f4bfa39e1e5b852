#include "shell/program/table_window.h"

#include "companions/chat_format.h"
#include "companions/shell_open.h"
#include "platform/gbk.h"
#include "platform/registry.h"
#include "platform/shell.h"
#include "platform/table_context.h"
#include "players/player_manager.h"
#include "protocol/lazy_connection/lazy_socket_control.h"
#include "shell/automation/player_manager_people.h"
#include "shell/automation/table_window_port.h"
#include "shell/program/desktop_lobby_window.h"
#include "skin/head_pictures.h"
#include "skin/skin_manager.h"
#include "table/ports/table_graph.h"
#include "table/ports/table_object_set.h"
#include "view/main_frame.h"
#include "view/main_view.h"
#include "view/view_services.h"

#include <QGuiApplication>
#include <QScreen>

namespace tavlero {

namespace {

QString LobbyTitlesSetting(TableContext& table) {
    const platform::Registry* registry = table.Services().registry;
    return registry ? registry->value(QString::fromLatin1(platform::kLobbyTitlesKey)).toString() : QString();
}

class FrameTableWindow final : public TableWindowPort {
public:
    FrameTableWindow(TableContext& table, CTableObjectSet& objects, std::function<void()> closed)
        : m_table(table), m_objects(objects), m_closed(std::move(closed)),
          m_lobby(QDBusConnection::sessionBus(), LobbyTitles(LobbyTitlesSetting(table))) {}

    ~FrameTableWindow() override {
        // The frame and its connection go before the ports, the model, the control and the people they
        // use.
        m_frame.reset();
        m_graph.reset();
    }

    bool TableExists() const override { return m_frame != nullptr; }

    CFrameConnection& OpenTable() override {
        if (!m_frame) {
            // The table's object graph: the model (with its position model, for the board size the
            // lobby chose), the ports over it, the socket control, and the frame with its windows.
            const TableObjects objects = m_objects.Objects();
            m_graph = std::make_unique<CTableGraph>(m_table, objects);
            // The head pictures of the lobby's library, for the panels and the people list.
            m_heads.Load(HeadPictureSources{m_table.Services().registry, m_table.GetPrompter(),
                                            TableTitle(objects.skin)});
            m_control =
                std::make_unique<LazySocketControl>(m_table.GetTimers(), ConnectionModuleBesideProgram());
            m_people = std::make_unique<PlayerManagerPeople>(objects.players);
            m_frame = std::make_unique<CMainFrame>(
                m_table, *m_graph, *m_control, *m_people,
                ViewServices{m_shell, m_heads, m_programs, m_objects.LoadedSkin(), m_lobby});
            m_frame->SetClosedHandler(m_closed);
            m_frame->View()->Create();
        }
        return m_frame->Connection();
    }

    CFrameConnection* Connection() override { return m_frame ? &m_frame->Connection() : nullptr; }
    CTableModel* Model() override { return m_graph ? &m_graph->Model() : nullptr; }

    void ShowAndUpdate() override {
        if (!m_frame) {
            return;
        }
        if (!m_placed) {
            // Shown as a maximised window would be: at the top left of the screen's free area.
            if (QScreen* screen = QGuiApplication::primaryScreen()) {
                m_frame->move(screen->availableGeometry().topLeft());
            }
            m_placed = true;
        }
        m_frame->show();
        m_frame->raise();
        m_frame->update();
    }

    void QueueChat(LobbyChatLine line) override {
        CBaseChatView* chat = m_frame ? m_frame->View()->ChatView() : nullptr;
        if (chat == nullptr) {
            return; // the lobby's lines are for an open table only
        }
        if (line.kind == LobbyChatLine::Kind::kNotice) {
            chat->Chat().AddNotice(ChatFormat::Notice(), line.text);
        } else if (const auto format = ChatFormat::Decode(line.format)) {
            chat->Chat().AddAdvertLine(*format, line.link, line.text);
        }
    }

private:
    TableContext& m_table;
    CTableObjectSet& m_objects;
    std::function<void()> m_closed;
    DesktopShellOpen m_shell;
    platform::ProcessShell m_programs;
    DesktopLobbyWindow m_lobby;
    // The lobby's head pictures, read from its folder's resource bundle when the table opens.
    CHeadPictureSet m_heads;
    std::unique_ptr<CTableGraph> m_graph;
    std::unique_ptr<CSocketControl> m_control;
    std::unique_ptr<PlayerManagerPeople> m_people;
    std::unique_ptr<CMainFrame> m_frame;
    bool m_placed = false;
};

} // namespace

std::unique_ptr<TableWindowPort> MakeTableWindow(TableContext& table, CTableObjectSet& objects,
                                                 std::function<void()> closed) {
    return std::make_unique<FrameTableWindow>(table, objects, std::move(closed));
}

} // namespace tavlero
