/*
 * Hosts the people list in a window of its own and joins it to the rest of the table. Create
 * attaches the list, gives it its columns and first rows, and then listens to the model's server
 * messages, whose avatar entries are handed on to the list. In the other direction, a person
 * chosen in the list becomes text in the chat input. The list is attached only in Create, so that
 * has to run before the view has anything to show.
 */
#include "companions/people/gameinfo_view.h"

#include "model/table_model.h"
#include "platform/gbk.h"
#include "players/people_feed.h"
#include "protocol/connection/message_rev.h"
#include "protocol/record_lists.h"

#include <QResizeEvent>

namespace tavlero {

namespace {

const ColumnRecord kColumns[] = {
    {QStringLiteral("用户名"), 0}, {QStringLiteral("昵称"), 1},   {QStringLiteral("性别"), 2},
    {QStringLiteral("会员"), 3},   {QStringLiteral("积分"), 4},   {QStringLiteral("胜局数"), 5},
    {QStringLiteral("负局数"), 6}, {QStringLiteral("平局数"), 7},
};

// A given factory wins over the standard control. The fallback holds the feed by reference, so the
// feed must outlive the returned factory.
CTablePersonListImp::ControlFactory FactoryOf(CTablePersonListImp::ControlFactory given, const PeopleFeed& people) {
    if (given) {
        return given;
    }
    return [&people](QWidget* parent) { return CTablePersonListImp::MakeGamePersonList(parent, people); };
}

} // namespace

CBaseGameinfoView::CBaseGameinfoView(QWidget* parent, Ports ports)
    : QWidget(parent), m_model(ports.model), m_people(ports.people), m_chat(ports.chat),
      m_list(ports.services, ports.heads, FactoryOf(std::move(ports.factory), ports.people)) {
    setObjectName(QString::number(kViewId));
    // The list covers the whole window, so there is no background to erase.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
}

void CBaseGameinfoView::Create() {
    // A second run would connect serverMessage twice, and each avatar list would then be handed
    // over two times.
    if (m_created) {
        return;
    }
    m_created = true;
    m_list.Attach(this, this);
    // Asked for only after Attach; from here a double click on a row reaches OnPersonChosen.
    if (IGamePersonList* control = m_list.Control()) {
        control->SetEvents(this);
    }
    m_list.SetStyle(kListStyle);
    m_list.ResetColumns();
    for (const ColumnRecord& column : kColumns) {
        m_list.AddColumn(column);
    }
    const CPlayerManager& players = m_people.Players();
    for (const std::int16_t seat : {std::int16_t{0}, std::int16_t{1}}) {
        if (const TablePerson* player = players.GetSeated(seat)) {
            m_list.AddPersonRow(*player);
        }
    }
    if (const TablePerson* me = players.GetMe()) {
        m_list.MarkLocalPerson(*me);
    }
    m_list.ApplyAppearance();
    m_list.RefreshList();
    m_list.Layout(0, 0, width(), height());
    // With this view as the context object the connection ends when the view is destroyed, so the
    // lambda cannot run on a dead one.
    QObject::connect(&m_model, &CTableModel::serverMessage, this,
                     [this](const CMessageRev& message) { OnServerMessage(message); });
}

void CBaseGameinfoView::OnServerMessage(const CMessageRev& message) {
    // A list longer than a receiver takes changes nothing, as it does for the avatar shows.
    if (const auto* entries = message.Get<MSG_AVATAR_LIST>();
        entries != nullptr && entries->size() <= kMaxAvatarEntries) {
        for (const AvatarEntry& entry : *entries) {
            m_list.HandAvatarEntry(entry);
        }
    }
}

// Nickname Li and user name li88 give "Li[li88],". Both names go in through one arg call, so a %2
// inside a nickname is not replaced by the user name.
QString CBaseGameinfoView::ChatInsertText(const PERSON& person) {
    return QStringLiteral("%1[%2],").arg(FromGbk(person.nickname), FromGbk(person.username));
}

void CBaseGameinfoView::OnPersonChosen(const PERSON& person) {
    m_chat.InsertIntoChatInput(ChatInsertText(person));
}

void CBaseGameinfoView::resizeEvent(QResizeEvent* e) {
    m_list.Layout(0, 0, e->size().width(), e->size().height());
}

void CBaseGameinfoView::paintEvent(QPaintEvent*) {
    // Nothing of its own to draw: the list fills the window.
}

} // namespace tavlero
