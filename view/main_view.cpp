/*
 * Builds the table window's content, paints it and turns mouse input into commands. Create makes
 * the avatar show, observes the model, makes the child panels and finally places and shows them;
 * it has to run before the layout or the magic actions do anything. Model signals mainly cause
 * repaints, and paintEvent reads the clocks, seats and skin afresh, so the view keeps only button
 * states of its own. Server records arrive through OnServerMessage, which picks an On overload by
 * type. Mouse, keyboard and screen reader presses meet in PressSysButton, while presses on the
 * background go to the frame as on a caption.
 */
#include "view/main_view.h"

#include "actions/action_manager.h"
#include "actions/action_skin.h"
#include "actions/avact_manager.h"
#include "actions/avact_skin.h"
#include "companions/people/gameinfo_view.h"
#include "companions/shell_open.h"
#include "companions/web_view.h"
#include "model/table_model.h"
#include "platform/clock.h"
#include "platform/gbk.h"
#include "platform/lobby_window.h"
#include "platform/prompter.h"
#include "platform/table_context.h"
#include "players/people_feed.h"
#include "players/person_directory.h"
#include "players/player_manager.h"
#include "players/player_time_control.h"
#include "protocol/action_records.h"
#include "protocol/connection/message_rev.h"
#include "protocol/game_messages.h"
#include "protocol/game_records.h"
#include "protocol/message_types.h"
#include "protocol/result.h"
#include "records/pdn_file.h"
#include "records/resume_manager.h"
#include "skin/base_tool.h"
#include "skin/classic_font.h"
#include "skin/game_style.h"
#include "skin/head_pictures.h"
#include "skin/settings.h"
#include "skin/dialog/settings_dialog.h"
#include "skin/skin_draw.h"
#include "skin/skin_manager.h"
#include "skin/text_format.h"
#include "table/board/board_imp.h"
#include "table/board/board_show_elements.h"
#include "table/button_board_imp.h"
#include "table/negotiation_dialog.h"
#include "table/ports/table_graph.h"
#include "view/action_chat_adapter.h"
#include "view/game_action_listener.h"
#include "view/low_time_warning.h"
#include "study/dialog_manual.h"
#include "study/study_facts.h"
#include "view/study_route_choice.h"
#include "view/painted_parts.h"
#include "view/main_frame.h"

#include <QDir>
#include <QFile>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QUrl>

namespace tavlero {
namespace {

// Passes of the magic-action button's animation when the table opens.
constexpr int kActionButtonPassesAtStart = 3;

} // namespace

// Only binds references to the table's objects and copies the services; no panel exists until
// Create has run. Panel pointers may therefore be null, and methods that can be reached earlier
// check them or m_created.
CMainView::CMainView(TableContext& table, CTableGraph& graph, CMainFrame& frame, const ViewServices& services)
    : QWidget(&frame), m_table(table), m_model(graph.Model()), m_ports(graph.Ports()),
      m_players(graph.Objects().players), m_clockSettings(graph.Objects().clockSettings),
      m_settings(graph.Objects().settings), m_buttonShared(graph.Objects().buttons), m_frame(frame),
      m_services(services), m_chatPorts(graph.Chat()), m_chatControls(services.shell) {
    // The object name is the view's id written as text, here "332".
    setObjectName(QString::number(CMainFrame::kViewId));
    // Without tracking, Qt reports moves only while a button is held, and the hover look in
    // mouseMoveEvent would not work.
    setMouseTracking(true);
    // Qt no longer erases the background before a paint, so paintEvent has to cover the old pixels
    // itself and starts with the background picture or a plain fill.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

// Takes things down against the direction of their references, while the members they use still
// exist. Child widgets left to QWidget's destructor would go only after this class's members,
// which is too late for whatever reads those members.
CMainView::~CMainView() {
    // The action manager was given a pointer to the avatar manager by SetAvatarSide, so it goes
    // first.
    m_actions.reset();
    m_avatars.reset();
    // The relay is made in Create, so it is null when the view goes without having been created.
    // Clearing its chat drops the pointer to the adapter, which writes into the chat panel.
    if (m_actionChat) {
        m_actionChat->SetChat(nullptr);
    }
    // The frame's notices stay with the host again once the chat is gone.
    m_ports.Host().SetChatSink(nullptr);
    // Open studies read the table's game and this view's services: they close first.
    qDeleteAll(findChildren<CDialogManual*>(Qt::FindDirectChildrenOnly));
    // The buttons go before the board.
    m_buttons.reset();
    m_board.reset();
}

// Runs once; a second call returns at once. The order matters: settings come before the panels
// that are given them, the avatar show before the chat that joins its relay, and the layout and
// tab chain last, when the panels exist.
void CMainView::Create() {
    if (m_created) {
        return;
    }
    // Set before the work rather than after it, because LayoutPanels and EnsureActions do nothing
    // while it is false and Create itself needs the layout at its end. A layout that comes in
    // between finds some panels null and skips them.
    m_created = true;
    LoadSettings(m_settings, SettingsPlaces::Current());

    m_model.PlacePanels();

    // The avatar show is part of the table's picture; the magic actions wait for the first frame.
    CreateAvatars();

    m_font = TableTextFont();
    const CSkinManager& skin = m_services.skin;
    m_skin = &skin;
    m_studyRoutes = std::make_unique<CStudyRouteChoice>(m_table, m_buttonShared, this);
    m_rects[kClose] = skin.sysbtnexit.ToQRect();
    m_rects[kMinimise] = skin.sysbtnmin.ToQRect();
    m_rects[kHall] = skin.m_hallButtonRect.ToQRect();
    m_rects[kSettings] = skin.m_setButtonRect.ToQRect();
    m_rects[kHelp] = skin.m_helpButtonRect.ToQRect();
    m_rects[kExit] = skin.m_exitButtonRect.ToQRect();
    m_rects[kAction] = skin.actionbuttonrect.ToQRect();
    // The button's animation plays a few times as the table opens and whenever the mouse comes to it.
    m_actionButton =
        std::make_unique<ActionButtonAnimation>(m_table.GetTimers(), [this] { update(m_rects[kAction]); });
    // When the picture can't be loaded nothing is played, and paintEvent falls back to the skin's
    // still bitmap for this button.
    if (m_actionButton->Load(QFile::decodeName(QByteArray::fromStdString(skin.actionbuttonback)))) {
        m_actionButton->Play(kActionButtonPassesAtStart);
    }

    // Connected before the board and the buttons are made. Qt calls slots in the order of
    // connection, so the view hears a signal before a panel that connects to it later.
    QObject::connect(&m_model, &CTableModel::serverMessage, this,
                     [this](const CMessageRev& message) { OnServerMessage(message); });
    // The clocks, the settings, the players' names and sides are painted on the view.
    QObject::connect(&m_model, &CTableModel::clocksChanged, this, [this] { update(); });
    QObject::connect(&m_model, &CTableModel::settingsTaken, this, [this] { update(); });
    QObject::connect(&m_model, &CTableModel::sidesDealt, this, [this] { update(); });
    // CreateAvatars has already connected to the same signal, so the list of action targets is
    // refilled before this repaint is asked for.
    QObject::connect(&m_model, &CTableModel::seatsChanged, this, [this] { update(); });
    QObject::connect(&m_model, &CTableModel::attentionWanted, this, [this] { BringToForeground(); });

    m_board = std::make_unique<CChnChessBoardImp>(m_table, m_model,
                                                  BoardPorts{m_ports.Seats(), m_ports.Outgoing(),
                                                             m_ports.Table(), m_ports.Dialogs(), m_settings,
                                                             m_services.skin, m_buttonShared});
    m_board->Attach(this, &m_frame);
    // Kept hidden until LayoutPanels has given it its place at the end of Create, so it isn't seen
    // at a wrong position.
    if (QWidget* board = m_board->WindowHandle()) {
        board->hide();
    }
    m_buttons = std::make_unique<CButtonBoardImp>(
        m_table, m_model,
        ButtonBoardPorts{*this, m_ports.Seats(), m_ports.Outgoing(), m_ports.Table(), m_ports.Dialogs(),
                         m_services.skin, m_buttonShared, m_ports.Loader()});
    m_buttons->Attach(this, &m_frame);
    if (QWidget* buttons = m_buttons->WindowHandle()) {
        buttons->hide();
    }
    // The chat owns the chat's records, which the connection posts to it; it hears of arrivals and
    // departures from the registry's feed after the model. The frame's notices (reconnecting, the
    // lobby's messages, failed magic actions) go into it, those kept so far first.
    m_chat = new CBaseChatView(this, m_chatPorts.ViewPorts(m_chatControls));
    m_chat->setGeometry(skin.chatrect.ToQRect());
    m_chat->Create();
    m_frame.Connection().RegisterWindow(m_chat, kChatRecords);
    // Without a people feed the chat follows nobody and the people list further down isn't made;
    // m_people then stays null, which the layout and the tab chain allow for.
    if (PeopleFeed* people = m_model.People()) {
        m_chat->Follow(*people);
    }
    // The sink holds the bare chat pointer, and the host outlives this view. The destructor
    // therefore has to take the sink back before the chat goes.
    m_ports.Host().SetChatSink([chat = m_chat](const QString& text) {
        chat->Chat().AddNotice(ChatFormat::Notice(), ToGbk(text));
    });
    // The magic actions write into the chat from now on, the lines kept so far first.
    m_actionChatAdapter = std::make_unique<CActionChatAdapter>(m_chat->Chat());
    // The relay was made by CreateAvatars, so it is used here without a check; moving that call
    // below this line would break it.
    m_actionChat->SetChat(m_actionChatAdapter.get());
    // The people list follows the registry's feed, after the model and the chat.
    if (PeopleFeed* people = m_model.People()) {
        m_people = new CBaseGameinfoView(
            this, CBaseGameinfoView::Ports{PersonListServices{m_table.Services().registry,
                                                              m_table.GetPrompter(), skin, TableTitle(skin)},
                                           m_services.heads, m_model, *people, *this});
        m_people->setGeometry(skin.userlistrect.ToQRect());
        m_people->Create();
    }

    m_advert = new CWebView(this, m_services.shell);
    m_advert->setObjectName(QString::number(CWebView::kControlId));
    const LobbySettings& lobby = m_table.Lobby;
    // Without an address from the lobby the panel stays empty.
    if (!lobby.advertUrl.empty()) {
        m_advert->Navigate(CWebView::AdvertisementAddress(FromGbk(lobby.advertUrl), lobby.gametype,
                                                          lobby.subtype, lobby.roomNumber));
    }
    // Keyboard and screen reader presses come back through the same PressSysButton as the mouse,
    // so a command has one place to change.
    m_parts = std::make_unique<PaintedParts>(*this, m_model, m_players, [this](int b) { PressSysButton(b); });
    m_lowTime = std::make_unique<LowTimeWarning>(m_model, m_settings);
    // Places the panels and shows the ones hidden above, so it has to follow their creation.
    LayoutPanels();
    ChainTabOrder();
}

// Collects the widgets that take focus by Tab in the wanted order and then links them pair by
// pair. It uses m_parts without a check, so it may run only after the painted parts are made.
void CMainView::ChainTabOrder() {
    std::vector<QWidget*> order;
    const auto focusable = [&order](QWidget* root) {
        if (root == nullptr) {
            return;
        }
        if ((root->focusPolicy() & Qt::TabFocus) != 0) {
            order.push_back(root);
        }
        // findChildren searches the whole tree below the root, so nested controls are found too.
        // They keep the order in which Qt lists them; only the action buttons are sorted by place.
        for (QWidget* child : root->findChildren<QWidget*>()) {
            if ((child->focusPolicy() & Qt::TabFocus) != 0) {
                order.push_back(child);
            }
        }
    };
    focusable(m_board ? m_board->WindowHandle() : nullptr);
    if (QWidget* buttons = m_buttons ? m_buttons->WindowHandle() : nullptr) {
        // The action buttons in their places, row by row.
        std::vector<QWidget*> row;
        for (QWidget* child : buttons->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if ((child->focusPolicy() & Qt::TabFocus) != 0) {
                row.push_back(child);
            }
        }
        // Pairs compare by y first and by x only when y is equal. A button at x 80, y 0 therefore
        // comes before one at x 0, y 40, and buttons of one row need exactly the same y.
        std::sort(row.begin(), row.end(), [](QWidget* a, QWidget* b) {
            return std::pair(a->y(), a->x()) < std::pair(b->y(), b->x());
        });
        order.insert(order.end(), row.begin(), row.end());
    }
    focusable(m_chat);
    focusable(m_people);
    for (QWidget* title : m_parts->TitleButtons()) {
        order.push_back(title);
    }
    // Starting at 1 links each widget to the one before it; a list with one entry or none makes no
    // link.
    for (std::size_t i = 1; i < order.size(); ++i) {
        QWidget::setTabOrder(order[i - 1], order[i]);
    }
}

// Makes the magic actions on first need and does nothing when they exist. Before Create it returns
// without making them, which is why callers check m_actions again afterwards.
void CMainView::EnsureActions() {
    if (!m_created || m_actions) {
        return;
    }
    CreateActions();
}

// Makes the objects the avatar show and the magic actions share: the people they can go to, the
// chat relay and the listener. They are made before the avatar manager, which is given references
// to the people and the listener; CreateActions relies on them later.
void CMainView::CreateAvatars() {
    m_actionPeople = std::make_unique<PersonDirectory>(m_table.GetPrompter(), TableTitle(m_services.skin));
    FillActionPeople();
    // The directory holds the seated players as they were when it was filled, so a change of seats
    // has to fill it again.
    QObject::connect(&m_model, &CTableModel::seatsChanged, this, [this] { FillActionPeople(); });
    const QString programFolder = QString::fromStdString(m_services.skin.m_programFolder);
    m_actionChat = std::make_unique<ActionChatRelay>([this](const QString& text) { m_ports.Host().ChatNotice(text); });
    m_actionListener = std::make_unique<CGameActionListion>(
        *this, m_ports.Outgoing(), [this](std::uint32_t personId, QPoint topLeft) {
            // An avatar's action button can be the first thing to need the magic actions, so the
            // callback makes them before it opens the board.
            EnsureActions();
            if (m_actions) {
                m_actions->OpenActionBoard(personId, topLeft);
            }
        });
    m_avatarSkin = std::make_unique<CAvactSkin>();
    m_avatarSkin->Load(programFolder);
    m_avatars = std::make_unique<CAvactManager>(AvactManagerPorts{
        *m_actionPeople, *m_avatarSkin, *m_actionListener, m_table.GetPrompter(), m_table.GetTimers(),
        [this](const QUrl& url) { m_services.shell.Open(url); }, *this});
    std::string bytes;
    // If the folder can't be read from the registry the path is empty, and the shell, the avatar
    // show and later the action configuration all get that empty path.
    m_appPath = CBaseTool::ReadAppPath(m_table.Services().registry, bytes, 1024)
                    ? QDir::cleanPath(QFile::decodeName(QByteArray::fromStdString(bytes)))
                    : QString();
    m_services.shell.SetLobbyFolder(m_appPath);
    m_avatars->Start(m_appPath);
    // The size comes from the avatar manager's settings, so it is passed on only after Start has
    // been given the lobby's folder.
    m_actionListener->SetLargeSize(m_avatars->Settings().origionSize);
    m_avatars->PlaceWnd();
}

// Called through EnsureActions, after CreateAvatars has made the people, the listener, the relay
// and m_appPath that are used here.
void CMainView::CreateActions() {
    const QString programFolder = QString::fromStdString(m_services.skin.m_programFolder);
    m_actionSkin = std::make_unique<CActionSkin>();
    m_actionSkin->Load(programFolder);
    // The title bar's height is taken once, at this moment, so m_rects must already hold the
    // skin's button places.
    m_actions = std::make_unique<CActionManager>(
        ActionManagerPorts{*m_actionPeople, m_players, *m_actionSkin, *m_actionListener, *m_actionChat,
                           m_table.GetPrompter(), m_services.programs, *this, nullptr, TitleBarHeight()});
    m_actions->SetAvatarSide(m_avatars.get());
    m_actions->ReadActionConfig(m_appPath);
}

// Rebuilds the list from nothing, so a player who has left a seat drops out and repeated calls
// don't pile up entries.
void CMainView::FillActionPeople() {
    // The players of both seats and the local user; the records stay the player registry's.
    m_actionPeople->ClearPersons();
    for (std::int16_t seat : {std::int16_t{0}, std::int16_t{1}}) {
        m_actionPeople->AddToolPerson(m_players.GetSeated(seat));
    }
    m_actionPeople->setMySelf(m_players.GetMe());
}

// Asking for the height makes the magic actions if need be. The result is 0 while the view isn't
// created.
int CMainView::ActionBoardHeight() {
    EnsureActions();
    return m_actions ? m_actions->BoardSize().height() : 0;
}

int CMainView::TitleBarHeight() const {
    // The system buttons sit in the middle of the title bar.
    int height = 0;
    for (int b = kClose; b < kAction; ++b) {
        if (!m_rects[b].isEmpty()) {
            // With equal space above and below a button the bar is twice its top plus its height.
            // QRect's bottom is top + height - 1, hence the + 1: a button at top 6 with height 20
            // has bottom 25, giving 6 + 25 + 1 = 32. The tallest result among the system buttons
            // counts.
            height = std::max(height, m_rects[b].top() + m_rects[b].bottom() + 1);
        }
    }
    return height;
}

bool CMainView::OfflineReview() const {
    return m_table.OfflineReview;
}

void CMainView::OnMagicActionButton() {
    EnsureActions();
    if (!m_actions) {
        return;
    }
    const QRect& r = m_rects[kAction];
    // The anchor is the button's top edge, one pixel past its right side, in screen coordinates:
    // left 100 and width 40 give x 140, where QRect::right() would give 139.
    m_actions->OpenActionBoardAbove(mapToGlobal(QPoint(r.left() + r.width(), r.top())));
}

bool CMainView::event(QEvent* e) {
    // Posted platform messages are tried first and end in onMessage; QWidget sees only the events
    // that weren't delivered that way.
    return platform::deliverMessage(e, *this) || QWidget::event(e);
}

void CMainView::onMessage(const platform::Message& message) {
    if (message.id != WM_REPLAY_ACTION) {
        return;
    }
    EnsureActions();
    if (m_actions) {
        m_actions->Replay(message.wParam);
    }
}

void CMainView::resizeEvent(QResizeEvent*) {
    LayoutPanels();
}

// Gives the panels the skin's rectangles. These don't depend on the view's size, so a resize puts
// the same places back. Panels that aren't made yet are skipped, as a resize can come during
// creation.
void CMainView::LayoutPanels() {
    if (!m_created) {
        return;
    }
    const CSkinManager& skin = m_services.skin;
    if (m_board) {
        const SkinRect& r = skin.chessboardrect;
        m_board->Layout(r.left, r.top, r.Width(), r.Height());
        if (QWidget* board = m_board->WindowHandle()) {
            board->show();
        }
    }
    if (m_buttons) {
        const SkinRect& r = skin.buttonboardrect;
        m_buttons->Layout(r.left, r.top, r.Width(), r.Height());
        if (QWidget* buttons = m_buttons->WindowHandle()) {
            buttons->show();
        }
    }
    if (m_avatars) {
        m_avatars->PlaceWnd();
    }
    if (m_chat != nullptr) {
        m_chat->setGeometry(skin.chatrect.ToQRect());
        m_chat->show();
    }
    if (m_people != nullptr) {
        m_people->setGeometry(skin.userlistrect.ToQRect());
        m_people->show();
    }
    if (m_advert != nullptr) {
        m_advert->setGeometry(skin.m_advRect.ToQRect());
        m_advert->show();
    }
}

// --- Server messages ------------------------------------------------------------------------------------

void CMainView::OnServerMessage(const CMessageRev& message) {
    // The record's type chooses the overload of On. The empty template in the class takes the
    // types without their own overload, so handling another message here means adding an overload
    // for it.
    Route(message.Record(), [this](const auto& incoming) { On(incoming); });
}

void CMainView::On(const Incoming<MSG_MAGIC_ACTION>& incoming) {
    EnsureActions();
    if (m_actions) {
        m_actions->OnMagicAction(incoming.record);
    }
}

void CMainView::On(const Incoming<MSG_MAGIC_ACTION_FAILED>& incoming) {
    EnsureActions();
    if (m_actions) {
        m_actions->OnMagicActionFailed(incoming.record);
    }
}

void CMainView::On(const Incoming<MSG_AVATAR_LIST>& incoming) {
    if (m_avatars) {
        m_avatars->OnAvatarList(incoming.record);
    }
}

void CMainView::On(const Incoming<MSG_AVATAR_UPDATE>& incoming) {
    if (m_avatars) {
        // An update takes the same path as a full list; telling the two apart, if needed, is left
        // to the avatar manager.
        m_avatars->OnAvatarList(incoming.record);
    }
}

// Acts on the top-level window, not on this child. A minimised window is restored first, since
// raising alone doesn't bring it back.
void CMainView::BringToForeground() {
    QWidget* top = window();
    if (top->isMinimized()) {
        top->showNormal();
    }
    top->raise();
    top->activateWindow();
}

void CMainView::StartPosition() {
    m_model.StartPosition();
}

bool CMainView::InsertIntoChatInput(const QString& text) {
    // False when there is no chat panel yet or when its input refuses the text. The chat works on
    // GBK bytes, so the text is converted first.
    return m_chat != nullptr && m_chat->Chat().InsertIntoInput(ToGbk(text)) == kChatOk;
}

void CMainView::OpenRecordStudy() {
    if (!m_created) {
        return;
    }
    // Each press opens another study, modeless, over the table's game as it stands; its "刷新" reads the
    // game again as the table has moved on.
    StudyTableFacts facts = StudyFactsFromSeats(m_model.Seats(), m_table.Lobby.seatCount, m_table.Lobby.subtype,
                                                m_table.BottomSide);
    facts.date = m_table.GetClock().localTime().toString(QStringLiteral("yyyy.MM.dd")).toStdString();
    const StudyServices services{m_table.GetTimers(), m_table.GetSound(), m_settings,
                                 *m_skin,           *m_studyRoutes,       m_table.Services().prompter};
    // The fixed size stands in when Qt gives no screen for this widget.
    const QSize screenSize = screen() != nullptr ? screen()->size() : QSize(1024, 768);
    // The view is the dialog's parent, and the destructor finds open studies as its direct
    // children. With another parent they would outlive the objects they read.
    auto* dialog = new CDialogManual(m_model.Diagram(), facts, services, screenSize, this);
    // A review of a PDN file studies the file: its games are listed, the one replayed shown first.
    if (m_table.OfflineReview && IsPdnPath(m_table.ReviewFile)) {
        dialog->OpenCollection(m_table.ReviewFile);
    }
    dialog->show();
}

// --- Painting -------------------------------------------------------------------------------------------

const QImage& CMainView::ButtonImage(SysButton button) const {
    // The default branch serves the magic-action button, so a new button needs its own case or it
    // gets that picture.
    const CSkinManager& skin = m_services.skin;
    switch (button) {
    case kClose:
        return skin.m_bmpClose;
    case kMinimise:
        return skin.m_bmpMin;
    case kHall:
        return skin.m_bmpHall;
    case kSettings:
        return skin.m_bmpSet;
    case kHelp:
        return skin.m_bmpHelp;
    case kExit:
        return skin.m_bmpExit;
    default:
        return skin.m_bmpAction;
    }
}

int CMainView::ButtonFrame(int state) {
    // The skin's button bitmaps hold the normal, the pressed and the hover look, in that order.
    switch (state) {
    // States and frames number the last two looks the other way round: state 1, under the mouse,
    // is frame 2 and state 2, pressed, is frame 1. Other values give the normal look.
    case 1:
        return 2;
    case 2:
        return 1;
    default:
        return 0;
    }
}

// A panel is marked only if its seat is to move and it has a side. A negative seat means nobody is
// to move and gives an empty rectangle, as does a panel whose side isn't dealt yet.
QRect CMainView::TurnIndicatorRect() const {
    const std::int16_t toMove = m_players.GetSeatToMove();
    const CSkinManager& skin = m_services.skin;
    if (toMove >= 0 && toMove == Clock().Top().seat && Clock().Top().side >= 0) {
        return skin.topcolorrect.ToQRect();
    }
    if (toMove >= 0 && toMove == Clock().Bottom().seat && Clock().Bottom().side >= 0) {
        return skin.bottomcolorrect.ToQRect();
    }
    return {};
}

// Paints from back to front: background, head pictures, turn indicator, buttons, title, then names
// and clocks. Pictures and panels need both seats taken; with one player present neither side's
// are drawn.
void CMainView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const CSkinManager& skin = m_services.skin;
    if (!skin.m_bmpBack.isNull()) {
        painter.drawImage(0, 0, skin.m_bmpBack);
    } else {
        painter.fillRect(rect(), QColor(0x3a, 0x2a, 0x1c));
    }
    CPlayerManager& players = m_players;
    const TablePerson* top = players.GetSeated(static_cast<std::int16_t>(Clock().Top().seat));
    const TablePerson* bottom = players.GetSeated(static_cast<std::int16_t>(Clock().Bottom().seat));

    if (top != nullptr && bottom != nullptr) {
        const CHeadPictureSet& heads = m_services.heads;
        const std::pair<const TablePerson*, SkinRect> pictures[] = {{top, skin.topheadpicrect},
                                                                    {bottom, skin.bottomheadpicrect}};
        for (const auto& [person, where] : pictures) {
            // The picture number has to lie within the set: with 10 pictures 0 to 9 are drawn. The
            // sign is tested before the cast, as a negative number would turn into a huge unsigned
            // one.
            if (person->headpicid >= 0 && static_cast<std::size_t>(person->headpicid) < heads.Count() &&
                !where.IsEmpty()) {
                heads.At(person->headpicid).paint(&painter, where.ToQRect());
            }
        }
    }

    const QRect indicator = TurnIndicatorRect();
    if (!indicator.isEmpty()) {
        // TurnIndicatorRect returns only a place, so the side to move is found by comparing it
        // with the top panel's rectangle.
        const std::int16_t side =
            indicator == skin.topcolorrect.ToQRect() ? Clock().Top().side : Clock().Bottom().side;
        const CBasePieceShowElements* elements = m_board ? m_board->Style().GetPieceElements() : nullptr;
        if (elements != nullptr) {
            // The side goes into the upper four bits of the cell's code: side 0 gives 0x02 and
            // side 1 gives 0x12.
            const QImage cell = elements->PieceCell(static_cast<std::uint8_t>(0x02 | (side << 4)));
            if (!cell.isNull()) {
                painter.drawImage(indicator, cell);
            }
        }
    }

    // Stops before kAction, whose button is drawn separately below because it may be animated.
    for (int b = kClose; b < kAction; ++b) {
        const QImage& image = ButtonImage(static_cast<SysButton>(b));
        const QRect& r = m_rects[b];
        if (image.isNull() || r.isEmpty()) {
            continue;
        }
        const int w = r.width();
        // The looks stand side by side in the bitmap, each as wide as the button's rectangle. With
        // a width of 24 the hover look is frame 2 and is read from x 48. Pixels of the key colour
        // are left out.
        DrawTransparent(painter, r.left(), r.top(), w, r.height(), image, ButtonFrame(m_states[b]) * w, 0, w,
                        image.height(), kKeyBlack);
    }
    // The magic-action button: its animated image when the skin names one, else its bitmap.
    if (m_actionButton && m_actionButton->Loaded() && !m_rects[kAction].isEmpty()) {
        // Drawing into a rectangle scales the frame to the button's size, unlike the bitmaps,
        // which are cut by the button's width.
        painter.drawImage(m_rects[kAction], m_actionButton->Frame());
    } else if (!skin.m_bmpAction.isNull() && !m_rects[kAction].isEmpty()) {
        const QRect& r = m_rects[kAction];
        const int w = r.width();
        DrawTransparent(painter, r.left(), r.top(), w, r.height(), skin.m_bmpAction, m_states[kAction] * w, 0,
                        w, skin.m_bmpAction.height(), kKeyBlack);
    }

    // Longer than one byte, as the skin's text is counted: a title of one Chinese character is drawn.
    const QString title = FromGbk(skin.title);
    if (skin.title.size() > 1) {
        painter.setFont(m_font);
        painter.setPen(ToQColor(skin.titlecolor));
        // The width takes off the left offset so that the title's room ends at the view's right
        // edge: in a view 800 wide, an offset of 30 leaves 770.
        const QRect titleRect(skin.titlexoffset, skin.titleyoffset, width() - skin.titlexoffset,
                              painter.fontMetrics().height());
        painter.drawText(titleRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, title);
    }

    if (top != nullptr && bottom != nullptr) {
        PaintPanels(painter);
    }
}

// Draws the two players' panels, then the time settings of the table, which belong to neither
// player.
void CMainView::PaintPanels(QPainter& painter) {
    PaintPanel(painter, Clock().Top(), true);
    PaintPanel(painter, Clock().Bottom(), false);

    const CSkinManager& skin = m_services.skin;
    const CPlayerTimeControl& control = m_clockSettings;
    painter.setFont(SkinFont(skin.personinfofontname, skin.personinfofontsize));
    painter.setPen(ToQColor(skin.timeinfocolor));
    const int flags = Qt::AlignCenter | Qt::TextSingleLine;
    painter.drawText(skin.totaltimerect.ToQRect(), flags, GameClock::FormatSetting(control.TotalTime));
    painter.drawText(skin.pacetimerect.ToQRect(), flags, GameClock::FormatSetting(control.MoveTime));
    painter.drawText(skin.paceaddtimerect.ToQRect(), flags, QString::number(control.MoveAllowance));
}

void CMainView::PaintPanel(QPainter& painter, const ClockPanel& panel, bool top) {
    const CSkinManager& skin = m_services.skin;
    const TablePerson* person = m_players.GetSeated(static_cast<std::int16_t>(panel.seat));
    if (person == nullptr) {
        return;
    }
    const QRect nick = (top ? skin.topnicknamerect : skin.bottomnicknamerect).ToQRect();
    const QRect user = (top ? skin.topusernamerect : skin.bottomusernamerect).ToQRect();
    const QRect total = (top ? skin.toptotaltimerect : skin.bottomtotaltimerect).ToQRect();
    const QRect pace = (top ? skin.toppacetimerect : skin.bottompacetimerect).ToQRect();
    const QRect number = (top ? skin.toppacenumrect : skin.bottompacenumrect).ToQRect();
    const QRect count = (top ? skin.toppiececount : skin.bottompiececount).ToQRect();

    painter.setFont(SkinFont(skin.nicknamefontname, skin.nicknamefontsize));
    painter.setPen(ToQColor(skin.nicknamecolor));
    // Fit measures with the painter's current font, so the font has to be set before this call or
    // the name is shortened for the wrong width.
    DrawFormattedText(
        painter, nick,
        skin.m_nicknameFormat.Fit(FromGbk(person->nickname), painter.fontMetrics(), nick.width()),
        skin.m_nicknameFormat);

    painter.setFont(SkinFont(skin.personinfofontname, skin.personinfofontsize));
    painter.setPen(ToQColor(skin.personinfocolor));
    DrawFormattedText(
        painter, user,
        skin.m_usernameFormat.Fit(FromGbk(person->username), painter.fontMetrics(), user.width()),
        skin.m_usernameFormat);

    // The highlight needs both a game in progress and this panel's turn, so no clock stands out
    // between games.
    const bool hot = m_table.TableState == TableState::kPlaying && Clock().IsToMove(panel);
    painter.setPen(ToQColor(hot ? skin.hotinfocolor : skin.timeinfocolor));
    const int flags = Qt::AlignCenter | Qt::TextSingleLine;
    // Low on time, one's own clock blinks.
    if (top || m_lowTime == nullptr || !m_lowTime->BottomHidden()) {
        painter.drawText(total, flags, GameClock::FormatClock(Clock().RemainingTotal(panel)));
        painter.drawText(pace, flags, GameClock::FormatClock(Clock().RemainingMoveTime(panel)));
    }
    // Sets the colour back, as the clocks may have been drawn in the highlight colour.
    painter.setPen(ToQColor(skin.timeinfocolor));
    painter.drawText(number, flags, QString::number(panel.moveNumber));
    // A negative side means none is dealt yet, so there are no pieces to count.
    if (panel.side >= 0) {
        painter.drawText(count, flags, QString::number(m_model.Diagram().CountPieces(panel.side)));
    }
}

// --- Mouse ----------------------------------------------------------------------------------------------

int CMainView::ButtonAt(QPoint p) const {
    // If rectangles overlap, the button that comes first in SysButton wins. The result is -1 over
    // the background, and buttons without a place in the skin are never hit.
    for (int b = 0; b < kButtonCount; ++b) {
        if (!m_rects[b].isEmpty() && m_rects[b].contains(p)) {
            return b;
        }
    }
    return -1;
}

void CMainView::mousePressEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) {
        return;
    }
    const int b = ButtonAt(e->position().toPoint());
    if (b < 0) {
        // A press on the background is treated as a press on a caption, so the frame can start
        // moving the window.
        m_frame.CaptionPressed(e->globalPosition().toPoint());
        return;
    }
    // Remembered so that the release can tell whether it ends on the button where the press began.
    m_pressed = b;
    m_states[b] = 2;
    update(m_rects[b]);
}

void CMainView::mouseMoveEvent(QMouseEvent* e) {
    const QPoint p = e->position().toPoint();
    for (int b = 0; b < kButtonCount; ++b) {
        // A held button looks pressed only while the mouse is on it: it goes to 0 when the mouse
        // leaves and back to 2 when it returns. Other buttons show the hover look even during a
        // press.
        const int state = m_rects[b].contains(p) ? (m_pressed == b ? 2 : 1) : 0;
        // Only buttons whose state changes are repainted, so moving within one button costs
        // nothing.
        if (state != m_states[b]) {
            // The animation plays only as the mouse arrives, when the state was 0; going between
            // hover and pressed doesn't start it again.
            if (b == kAction && m_states[b] == 0 && m_actionButton) {
                m_actionButton->Play(1);
            }
            m_states[b] = state;
            update(m_rects[b]);
        }
    }
    if (e->buttons() & Qt::LeftButton) {
        m_frame.CaptionMoved(e->globalPosition().toPoint());
    }
}

void CMainView::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) {
        return;
    }
    // The press is copied and cleared before the command runs, because the settings command opens
    // a modal dialog from here and the button would otherwise still count as held meanwhile.
    const int pressed = m_pressed;
    m_pressed = -1;
    const int b = ButtonAt(e->position().toPoint());
    for (int i = 0; i < kButtonCount; ++i) {
        m_states[i] = i == b ? 1 : 0;
    }
    update();
    m_frame.CaptionReleased();
    // A command runs only when press and release hit the same button. Pressing close and letting
    // go over help does nothing, and neither does a press that began on the background, where
    // pressed is -1.
    if (b < 0 || b != pressed) {
        return;
    }
    PressSysButton(b);
}

// The common entry for title button commands. A value without a case of its own ends in the magic
// actions, so a new button needs a case here as well as in ButtonImage.
void CMainView::PressSysButton(int b) {
    switch (b) {
    case kClose:
        m_frame.SystemClose();
        break;
    case kMinimise:
        m_frame.SystemMinimise();
        break;
    case kHall:
        OnHall();
        break;
    case kSettings:
        OnSettings();
        break;
    case kHelp:
        OnHelp();
        break;
    case kExit:
        OnExit();
        break;
    default:
        OnMagicActionButton();
        break;
    }
}

void CMainView::mouseDoubleClickEvent(QMouseEvent*) {
    m_frame.CaptionDoubleClicked();
}

// --- Commands -------------------------------------------------------------------------------------------

void CMainView::OnHall() {
    m_services.lobby.Raise();
}

void CMainView::OnSettings() {
    CDialogSet dialog(m_settings, TableTitle(m_services.skin), window(), window());
    // Returns when the dialog has closed. The board is then repainted whatever the outcome, as the
    // settings the dialog was given may have changed.
    m_table.GetPrompter().runModal(dialog);
    if (m_board && m_board->Board() != nullptr) {
        m_board->Board()->Repaint();
    }
}

void CMainView::OnHelp() {
    // Only a web page is opened; the address comes from the lobby.
    m_services.shell.Open(QUrl(FromGbk(m_table.Lobby.helpUrl)));
}

void CMainView::OnExit() {
    // The same rules as the close box: leave at once, ask about a dropped opponent, a watcher's leave
    // message, or the exit dialog during a game (which closes the table itself).
    CFrameConnection& connection = m_frame.Connection();
    // True means the table may close now, and this method closes it. On false nothing more is done
    // here: the request was refused or is being dealt with by the connection.
    if (connection.OnCloseRequest()) {
        connection.CloseTable();
    }
}

} // namespace tavlero
