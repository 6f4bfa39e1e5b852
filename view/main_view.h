#pragma once
// The content of the table window: the skin's background, title and system buttons, the two player
// panels with head pictures, turn indicator, names and clocks, and the table's panels placed where the
// skin says (board, action buttons, the chat, the people list, the advertisement page). It observes the
// table model and paints what the model holds (the panels are its clocks'); of the server's messages it
// hands on only the magic actions and the avatar lists to their managers.

#include "actions/action_button.h"
#include "actions/action_chat.h"
#include "companions/base_chat_view.h"
#include "companions/chat_control_widget.h"
#include "companions/people/gameinfo_view.h"
#include "model/game_clock.h"
#include "model/table_model.h"
#include "platform/messages.h"
#include "table/button_panel_logic.h"
#include "view/view_services.h"

#include <QFont>
#include <QRect>
#include <QWidget>
#include <array>
#include <cstdint>
#include <memory>

namespace tavlero {

class CActionManager;
class CBitmapButtonShared;
class CActionSkin;
class CAvactManager;
class CAvactSkin;
class CBaseGameinfoView;
class CGameActionListion;
class PersonDirectory;
class CButtonBoardImp;
class CChnChessBoardImp;
class CMainFrame;
class PaintedParts;
class LowTimeWarning;
class CPlayerManager;
class CPlayerTimeControl;
class CTableChatPorts;
class CTableGraph;
struct TableSettings;
class CMessageRev;
class CTablePortSet;
class CStudyRouteChoice;
class CWebView;
class TableContext;
class CSkinManager;
struct TableSettings;

class CMainView final : public QWidget, public BoardCommands, public ChatInputPort, public platform::MessageReceiver {
public:
    // The skin record the view was given.
    const CSkinManager& Skin() const { return m_services.skin; }
    static constexpr int kBoardId = 101;
    static constexpr int kButtonPanelId = 200;
    static constexpr int kChatId = 222;
    static constexpr int kPeopleListId = 223;

    enum SysButton { kClose, kMinimise, kHall, kSettings, kHelp, kExit, kAction, kButtonCount };

    CMainView(TableContext& table, CTableGraph& graph, CMainFrame& frame, const ViewServices& services);
    ~CMainView() override;

    // The creation steps: settings, panels, font and button places, the child panels, and observing the
    // model (the view first, then the board and the buttons, as they are made).
    void Create();

    // The player panels are the model's (its clocks'): the top one shows the opponent, the bottom one the
    // local user.
    const ClockPanel& TopPanel() const { return Clock().Top(); }
    const ClockPanel& BottomPanel() const { return Clock().Bottom(); }
    std::int32_t TopSeat() const { return Clock().Top().seat; }
    std::int32_t BottomSeat() const { return Clock().Bottom().seat; }
    const GameClock& Clock() const { return m_model.Clock(); }
    bool HandshakeSeen() const { return m_model.HandshakeSeen(); }
    QRect ButtonRect(SysButton button) const { return m_rects[button]; }
    // The button's state now: 0 normal, 1 under the mouse, 2 pressed.
    int ButtonState(SysButton button) const { return m_states[button]; }
    // The frame of a button bitmap that shows a state.
    static int ButtonFrame(int state);
    CChnChessBoardImp* BoardPanel() const { return m_board.get(); }
    CButtonBoardImp* ButtonPanel() const { return m_buttons.get(); }
    CWebView* AdvertPanel() const { return m_advert; }
    CBaseGameinfoView* PeopleList() const { return m_people; }
    // The magic actions and the avatar show; their chat notices and lines go through ActionChat(), which
    // a chat panel joins with SetChat. The avatar show is made with the view; the magic actions, which
    // show nothing until asked, when something first needs them (a message about them, the button, an
    // avatar's action button, this accessor).
    CActionManager* ActionManager() {
        EnsureActions();
        return m_actions.get();
    }
    CAvactManager* AvatarManager() const { return m_avatars.get(); }
    bool ActionsMade() const { return m_actions != nullptr; }
    ActionChatRelay& ActionChat() { return *m_actionChat; }
    int ActionBoardHeight();
    // The title bar along the top, which the magic-action boards leave free.
    int TitleBarHeight() const;
    // The magic-action button's animated image, once the view is created; not loaded when the skin names
    // none.
    const ActionButtonAnimation* ActionButton() const { return m_actionButton.get(); }
    const QFont& ViewFont() const { return m_font; }
    bool OfflineReview() const;
    // The magic-action button: the board for everybody, above the button.
    void OnMagicActionButton();
    // The chat panel, once the view is created.
    CBaseChatView* ChatView() const { return m_chat; }
    // The rectangle of the panel whose player is to move, or an empty one.
    QRect TurnIndicatorRect() const;

    // The commands behind the system buttons.
    // What a title button does (a SysButton), by the mouse, the keyboard or a screen reader.
    void PressSysButton(int button);
    // The stand-ins of the painted parts for the keyboard and screen readers; null before Create().
    PaintedParts* Parts() const { return m_parts.get(); }
    // The low-time warning of the local player's clock; null before Create().
    const LowTimeWarning* LowTime() const { return m_lowTime.get(); }
    void OnHall();
    void OnSettings();
    void OnHelp();
    void OnExit();

    // The model's game needs the user: the table window comes to the front.
    void BringToForeground();

    // --- BoardCommands ---
    void StartPosition() override;
    void OpenRecordStudy() override;

    // --- ChatInputPort (the people list's double click) ---
    bool InsertIntoChatInput(const QString& text) override;

    // Window message 2102 from a chat line: that action is played again.
    void onMessage(const platform::Message& message) override;

protected:
    bool event(QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;

private:
    // After the model acted on a server message: what it changes on the panels.
    void OnServerMessage(const CMessageRev& message);
    void On(const Incoming<MSG_MAGIC_ACTION>& incoming);
    void On(const Incoming<MSG_MAGIC_ACTION_FAILED>& incoming);
    void On(const Incoming<MSG_AVATAR_LIST>& incoming);
    void On(const Incoming<MSG_AVATAR_UPDATE>& incoming);
    template <MessageType Type> void On(const Incoming<Type>&) {}
    // Bottom side 0 and top side 1 when the first-move seat is the local seat, else the reverse.
    void ChangeMoveNumbers(std::int16_t by);
    void LayoutPanels();
    // Tab goes from the board to the action buttons, the chat, the people list and the title buttons.
    void ChainTabOrder();
    void CreateAvatars();
    void CreateActions();
    // The magic actions as they are needed: made on first use.
    void EnsureActions();
    void FillActionPeople();
    int ButtonAt(QPoint p) const;
    const QImage& ButtonImage(SysButton button) const;
    void PaintPanels(QPainter& painter);
    void PaintPanel(QPainter& painter, const ClockPanel& panel, bool top);

    TableContext& m_table;
    CTableModel& m_model;
    CTablePortSet& m_ports;
    CPlayerManager& m_players;
    const CPlayerTimeControl& m_clockSettings;
    TableSettings& m_settings;
    CBitmapButtonShared& m_buttonShared;
    CMainFrame& m_frame;
    ViewServices m_services;
    QFont m_font;
    std::array<QRect, kButtonCount> m_rects{};
    std::array<int, kButtonCount> m_states{};
    int m_pressed = -1;
    std::unique_ptr<CChnChessBoardImp> m_board;
    std::unique_ptr<CButtonBoardImp> m_buttons;
    std::unique_ptr<PaintedParts> m_parts;
    std::unique_ptr<LowTimeWarning> m_lowTime;
    CWebView* m_advert = nullptr; // child
    CBaseGameinfoView* m_people = nullptr; // child
    std::unique_ptr<PersonDirectory> m_actionPeople; // who the actions can go to
    std::unique_ptr<CActionSkin> m_actionSkin;
    std::unique_ptr<ActionChatRelay> m_actionChat;
    std::unique_ptr<ActionChatSink> m_actionChatAdapter; // into the chat panel, once it exists
    std::unique_ptr<CGameActionListion> m_actionListener;
    std::unique_ptr<CAvactSkin> m_avatarSkin;
    std::unique_ptr<CAvactManager> m_avatars;
    std::unique_ptr<CActionManager> m_actions;
    std::unique_ptr<ActionButtonAnimation> m_actionButton;
    QString m_appPath; // the lobby's folder, as the avatar show read it
    CTableChatPorts& m_chatPorts;
    CChatControlFactory m_chatControls;
    CBaseChatView* m_chat = nullptr; // child
    bool m_created = false;
    // Kept from the creation for the study dialogs, which read it as the table does.
    const CSkinManager* m_skin = nullptr;
    std::unique_ptr<CStudyRouteChoice> m_studyRoutes;
};

} // namespace tavlero
