/*
 * Carries a magic action from the board, the chat or the server to the player program. A chosen
 * item is sent through the listener, either at once or by way of the message dialog; an arriving
 * record goes to PlayAction and then gets a chat line. PlayAction notes the record in m_history,
 * finds the item and its place on the screen, and starts a player if fewer than kMostPlayers are
 * counted in m_running. The chat line carries a replay value made from the record's place in
 * m_history, and Replay turns that value back into a call of PlayAction. ReadActionConfig has to
 * come first, as without it there are no items to find.
 */
#include "actions/action_manager.h"

#include "actions/action_listener.h"
#include "actions/action_skin.h"
#include "actions/dialog_action_board.h"
#include "actions/dialog_action_word.h"
#include "actions/play_area.h"
#include "actions/player_command.h"
#include "platform/gbk.h"
#include "platform/prompter.h"
#include "platform/shell.h"
#include "players/person_directory.h"
#include "players/player_manager.h"

#include <QFileInfo>
#include <QLoggingCategory>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <memory>

namespace tavlero {
namespace {

Q_LOGGING_CATEGORY(actionLog, "tavlero.actions", QtWarningMsg)

bool SameKey(const MagicActionRecord& a, const MagicActionRecord& b) {
    // Sender, receiver and text are not compared: two records that differ only in these are one
    // entry in the history, and the first one is kept.
    return a.randomNumber == b.randomNumber && a.typeIndex == b.typeIndex && a.actionId == b.actionId;
}

// Beyond the player's own longest show: a player that has not ended by then is not waited for.
constexpr int kPlayerEndGraceMs = 2000;

QString Title() {
    return QStringLiteral("提示");
}

} // namespace

CActionManager::CActionManager(ActionManagerPorts ports) : m_ports(ports) {}

CActionManager::~CActionManager() {
    // The board is also a child of the view and may have gone with it; the QPointer is null then,
    // and deleting null does nothing.
    delete m_board.data();
}

void CActionManager::ReadActionConfig(const QString& appPath) {
    if (appPath.isEmpty()) {
        return;
    }
    m_appPath = appPath;
    m_catalogue = ReadActionCatalogue(appPath);
    // Set even when the ini file is absent, as reading never fails: the board then opens with an
    // empty catalogue instead of the message that nothing was read.
    m_read = true;
}

QSize CActionManager::BoardSize() const {
    return CDialogActionBoard::SizeFor(m_catalogue);
}

QRect CActionManager::BoardRoom() const {
    const QWidget& view = m_ports.view;
    // The clamp keeps the height below from going negative. A view 600 high with a title of 30
    // gives a room 570 high.
    const int title = std::clamp(m_ports.titleHeight, 0, view.height());
    QRect room(view.mapToGlobal(QPoint(0, title)), QSize(view.width(), view.height() - title));
    if (const QScreen* screen = view.screen()) {
        const QRect free = room.intersected(screen->availableGeometry());
        // A view wholly off the available screen area has no part left to lie in, so the whole
        // area is used.
        room = free.isEmpty() ? screen->availableGeometry() : free;
    }
    return room;
}

void CActionManager::OpenActionBoardAbove(QPoint bottomRight) {
    // The size comes from the catalogue alone, so the corner can be worked out before a board
    // exists.
    const QSize size = BoardSize();
    OpenActionBoard(0, QPoint(bottomRight.x() - size.width(), bottomRight.y() - size.height()));
}

void CActionManager::OpenActionBoard(std::uint32_t receiverId, QPoint topLeft) {
    if (!m_read) {
        m_ports.prompter.messageBox(QStringLiteral("没有初始化动作列表！"), Title());
        return;
    }
    // One board at a time: the old one goes before the new one is made, and the QPointer is null
    // if it has gone already.
    delete m_board.data();
    const std::uint32_t myId = m_ports.people.GetMySelfId();
    m_board = new CDialogActionBoard(
        &m_ports.view, m_catalogue, m_ports.skin, receiverId, myId,
        [this](const ActionItem& item, const MagicActionRecord& record) { OnItemChosen(item, record); });
    // A board that would stick out of the table window, or lie over its title bar, is moved inside: the
    // board belongs to the table, and its type buttons must be reached.
    const QRect room = BoardRoom();
    QPoint at = topLeft;
    // QRect::right() is the last column inside, hence the + 1: a room from 100 to 899 and a board
    // 400 wide allow x up to 500. The max keeps the upper bound from falling below the lower one,
    // which std::clamp forbids; a board wider than the room starts at its left edge.
    at.setX(std::clamp(at.x(), room.left(), std::max(room.left(), room.right() + 1 - m_board->width())));
    at.setY(std::clamp(at.y(), room.top(), std::max(room.top(), room.bottom() + 1 - m_board->height())));
    m_board->move(at);
    m_board->show();
}

void CActionManager::OnItemChosen(const ActionItem& item, const MagicActionRecord& record) {
    if (m_board) {
        m_board->close();
        // This runs in a callback the board was given, so the board may still be executing; it is
        // deleted later, from the event loop.
        m_board->deleteLater();
    }
    if (item.defaultTip.empty()) {
        m_ports.listener.SendAction(record);
        return;
    }
    const PERSON* me = m_ports.people.GetMySelf();
    CDialogActionWord word(&m_ports.view, item, m_ports.skin, m_ports.people, record,
                           me != nullptr ? me->nickname : std::string(), m_ports.prompter);
    // The first action plays the record here without sending it; the second hands it to the
    // listener. A record played this way enters the history too.
    word.SetActions([this](const MagicActionRecord& r) { PlayAction(r); },
                    [this](const MagicActionRecord& r) { m_ports.listener.SendAction(r); });
    m_ports.prompter.runModal(word);
}

std::uintptr_t CActionManager::Remember(const MagicActionRecord& record) {
    // A record already known returns its old value, so calling this twice for one record is
    // harmless. The values start at 1, as 0 means no action.
    for (std::size_t i = 0; i < m_history.size(); ++i) {
        if (SameKey(m_history[i], record)) {
            return i + 1;
        }
    }
    m_history.push_back(record);
    return m_history.size();
}

// Not a mere calculation: for a show position of 0 and a receiver with an avatar window, the call
// switches that window to its large placement.
PlayPlace CActionManager::PlayingArea(const ActionItem& item, const MagicActionRecord& record) {
    QWidget& view = m_ports.view;
    const QRect w(view.mapToGlobal(QPoint(0, 0)), view.size());
    PlayPlace place{CentredOn(w, item.showSize), static_cast<std::uint64_t>(view.window()->winId())};
    if (item.showPos != 0) {
        // 1 centres on the table; any other value is taken the same way.
        return place;
    }
    if (record.receiverId != 0 && m_ports.avatars != nullptr) {
        if (const auto avatar = m_ports.avatars->EnlargeFor(record.receiverId)) {
            place.window = *avatar;
            place.overAvatar = true;
            // Over the avatar and no further: an action larger than the window is cut to it, so it never
            // covers the title or the clocks beside it.
            const QRect large =
                m_ports.listener.AvactLargeRect(record.receiverId).translated(view.mapToGlobal(QPoint(0, 0)));
            place.area = CentredOn(large, item.showSize).intersected(large);
        }
    }
    place.area = ShiftedInside(place.area, w);
    return place;
}

void CActionManager::PlayAction(const MagicActionRecord& record) {
    m_current = record;
    // Done before the checks below, so an action that is not played now still has its place in the
    // history.
    Remember(record);
    const ActionItem* item = m_catalogue.Find(record.typeIndex, record.actionId);
    if (item == nullptr || !QFileInfo(item->animationPath).isFile()) {
        return;
    }
    const PlayPlace place = PlayingArea(*item, record);
    const QString player = m_appPath + QStringLiteral("/") + QLatin1String(kPlayerProgram);
    if (!QFileInfo(player).isFile()) {
        m_ports.prompter.messageBox(QStringLiteral("缺少文件无法显示动作，建议重新安装该游戏！"), Title());
    }
    const auto argument = PlayerArgument(
        PlayerCommand{item->animationPath, place.area, place.window, FromGbk(record.text), item->windowless});
    if (!argument) {
        qCWarning(actionLog) << "an animation path the player could not read back:" << item->animationPath;
        return;
    }
    if (m_running >= kMostPlayers) {
        if (!m_crowdLogged) {
            m_crowdLogged = true;
            qCInfo(actionLog) << "more than" << kMostPlayers
                              << "actions at once: those beyond are not played";
        }
        return;
    }
    // The player's place is free again when it has ended, and at the latest when it must have: where its
    // end goes unnoticed, the table would otherwise play no action again.
    ++m_running;
    // The player's end, the timer and a failed start can each call release. The shared flag lets
    // only the first lower m_running; a second decrement would let more players run than
    // kMostPlayers.
    auto released = std::make_shared<bool>(false);
    auto release = [this, released] {
        if (!*released) {
            *released = true;
            --m_running;
        }
    };
    // m_context is declared last and so is destroyed first among the members; the timer then no
    // longer calls into a manager that is going.
    QTimer::singleShot(kLongestShowMs + kPlayerEndGraceMs, &m_context, release);
    platform::ProgramEnded ended{&m_context,
                                 [this, release, over = place.overAvatar, receiver = record.receiverId] {
                                     release();
                                     // The avatar side is looked up again at the end, since
                                     // SetAvatarSide may have changed or cleared it while the
                                     // player ran. This does not depend on the flag: an end heard
                                     // after the timer still reaches the avatar window.
                                     if (over && m_ports.avatars != nullptr) {
                                         m_ports.avatars->PlayerEnded(receiver);
                                     }
                                 }};
    if (!m_ports.shell.StartDetached(player, {*argument}, std::move(ended))) {
        qCInfo(actionLog) << "the action player did not start:" << player;
        release();
    }
}

void CActionManager::Replay(std::uintptr_t value) {
    if (value == 0 || value > m_history.size()) {
        return;
    }
    // Value 1 is the first entry. Entries are only ever added at the back, so the value in an old
    // chat line keeps naming the same record.
    const MagicActionRecord record = m_history[value - 1];
    PlayAction(record);
}

QString CActionManager::Notice(const MagicActionRecord& record) const {
    const TablePerson* sender = m_ports.players.FindById(record.senderId);
    if (sender == nullptr) {
        return QStringLiteral("您收到一个魔法动作！");
    }
    // A receiver who is not found is treated like id 0: the notice then says the action went to
    // everybody.
    const TablePerson* receiver =
        record.receiverId != 0 ? m_ports.players.FindById(record.receiverId) : nullptr;
    const QString from = FromGbk(sender->nickname);
    if (receiver == nullptr) {
        return QStringLiteral("%1向大家发送了一个魔法动作").arg(from);
    }
    if (receiver->id == sender->id) {
        return QStringLiteral("%1发送了一个魔法动作").arg(from);
    }
    // Both names go into one arg call, which replaces the markers in a single pass; a nickname
    // that itself contains "%2" stays as it is.
    return QStringLiteral("%1向%2发送了一个魔法动作").arg(from, FromGbk(receiver->nickname));
}

void CActionManager::OnMagicAction(const MagicActionRecord& record) {
    PlayAction(record);
    const QString notice = Notice(record);
    const ActionItem* item = m_catalogue.Find(record.typeIndex, record.actionId);
    if (item == nullptr) {
        return;
    }
    const QString name = FromGbk(item->name);
    ActionChatLine line;
    line.text = QStringLiteral("%1 (%2) ！").arg(notice, name);
    line.noticeLength = static_cast<int>(notice.size());
    // The 4 are the space and bracket before the name and the bracket and space after it. A notice
    // of 10 and a name of 4 give 18, the index of the closing mark.
    line.linkEnd = line.noticeLength + static_cast<int>(name.size()) + 4;
    line.window = static_cast<std::uint64_t>(m_ports.view.window()->winId());
    line.target = &m_ports.view;
    // PlayAction has already stored this record, so this only fetches its value.
    line.replayValue = Remember(record);
    m_ports.chat.AddActionChatLine(line);
}

// Reasons without a text of their own, such as 2, get the general sentence.
QString CActionManager::FailureText(std::int32_t reason) {
    switch (reason) {
    case 1:
        return QStringLiteral("魔法动作发送失败，可能您不是会员或者泡点不够！");
    case 3:
        return QStringLiteral("发送频率太高,魔法动作发送失败！");
    case 4:
        return QStringLiteral("发送频率太高,超出本局上限！");
    case 7:
        return QStringLiteral("本游戏不支持魔法动作！");
    default:
        return QStringLiteral("魔法动作发送失败！");
    }
}

void CActionManager::OnMagicActionFailed(const MagicActionFailure& failure) {
    m_ports.chat.AddNotice(FailureText(failure.reason));
}

} // namespace tavlero
