/*
 * Drives the people list from the player registry through calls on its panel. Create sets the
 * events, style and columns before the first rows; after that OnPeopleChanged turns a change into
 * row calls, and OnServerMessage passes avatar entries on. People to be shown are looked up in the
 * registry by id or seat, so their rows are made from its current records, and anyone not found is
 * skipped. Create expects the panel to be attached already.
 */
#include "companions/people/person_list_logic.h"

#include "companions/people/vrx_person_list_imp.h"
#include "platform/gbk.h"
#include "players/people_feed.h"
#include "players/player_manager.h"
#include "protocol/record_lists.h"

namespace tavlero {

namespace {

// The numbers are PersonColumn values, so a title and its number must move together; the array
// order is the order in which the columns are added.
const ColumnRecord kColumns[] = {
    {QStringLiteral("用户名"), 0}, {QStringLiteral("昵称"), 1},   {QStringLiteral("性别"), 2},
    {QStringLiteral("会员"), 3},   {QStringLiteral("积分"), 4},   {QStringLiteral("胜局数"), 5},
    {QStringLiteral("负局数"), 6}, {QStringLiteral("平局数"), 7},
};

} // namespace

PersonListLogic::PersonListLogic(CVrxPersonListImp& list, const CPlayerManager& players, ChatInputPort& chat)
    : m_list(list), m_players(players), m_chat(chat) {}

void PersonListLogic::Create() {
    if (IGamePersonList* control = m_list.Control()) {
        control->SetEvents(this);
    }
    m_list.SetStyle(kListStyle);
    m_list.ResetColumns();
    for (const ColumnRecord& column : kColumns) {
        m_list.AddColumn(column);
    }
    for (const std::int16_t seat : {std::int16_t{0}, std::int16_t{1}}) {
        if (const TablePerson* player = m_players.GetSeated(seat)) {
            m_list.AddPersonRow(*player);
        }
    }
    if (const TablePerson* me = m_players.GetMe()) {
        m_list.MarkLocalPerson(*me);
    }
    m_list.ApplyAppearance();
    m_list.RefreshList();
}

void PersonListLogic::MarkLocalAgain() {
    if (const TablePerson* me = m_players.GetMe()) {
        m_list.MarkLocalPerson(*me);
    }
}

void PersonListLogic::OnPeopleChanged(const PeopleChange& change) {
    // A departure is handled alone: entered people and scored seats carried by the same change are
    // not looked at.
    if (change.left) {
        if (change.localLeft) {
            m_list.ClearList();
        } else {
            m_list.RemovePersonRow(*change.left);
        }
        return;
    }
    bool added = false;
    for (const std::uint32_t id : change.entered) {
        if (const TablePerson* person = m_players.FindById(id)) {
            m_list.AddPersonRow(*person);
            added = true;
        }
    }
    // After a person list the local user is marked again in any case, after one arrival when he was
    // found.
    if (change.type == MSG_PERSON_LIST || added) {
        MarkLocalAgain();
    }
    for (const std::int16_t seat : change.scoredSeats) {
        if (const TablePerson* player = m_players.GetSeated(seat)) {
            m_list.RemovePersonRow(player->id);
            m_list.AddPersonRow(*player);
        }
    }
}

void PersonListLogic::OnServerMessage(const CMessageRev& message) {
    // A list longer than a receiver takes changes nothing, as it does for the avatar shows.
    if (const auto* entries = message.Get<MSG_AVATAR_LIST>();
        entries != nullptr && entries->size() <= kMaxAvatarEntries) {
        for (const AvatarEntry& entry : *entries) {
            m_list.HandAvatarEntry(entry);
        }
    }
}

QString PersonListLogic::ChatInsertText(const PERSON& person) {
    // One arg call fills both places at once, so a nickname that itself contains %2 stays as
    // typed. Nickname Li with username li88 gives "Li[li88],".
    return QStringLiteral("%1[%2],").arg(FromGbk(person.nickname), FromGbk(person.username));
}

void PersonListLogic::OnPersonChosen(const PERSON& person) {
    m_chat.InsertIntoChatInput(ChatInsertText(person));
}

} // namespace tavlero
