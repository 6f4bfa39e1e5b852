/*
 * Holds the people list's rows and answers a Qt view's questions about them. Follow connects the
 * feed's signals to the same methods that can be called directly, and these change the rows
 * between Qt's begin and end calls or emit dataChanged, so attached views stay in step. Rows,
 * avatar entries and the local user's mark are tied together by person id, never by row number,
 * because row numbers shift when someone leaves. What a cell shows is worked out in data() from
 * the stored copies.
 */
#include "companions/people/person_list_model.h"

#include "platform/gbk.h"
#include "platform/plain_text.h"
#include "players/people_feed.h"

#include <utility>

namespace tavlero {

PersonListModel::Colours PersonListModel::DefaultColours() {
    // The values fill Colours in its order of declaration, so reordering the fields would silently
    // swap colours.
    return Colours{QColor(255, 255, 255), QColor(255, 236, 200), QColor(160, 60, 0), QColor(0, 60, 160),
                   QColor(51, 102, 204),  QColor(255, 255, 255), QColor(0, 0, 0)};
}

PersonListModel::PersonListModel(QObject* parent) : QAbstractTableModel(parent) {}

void PersonListModel::Follow(const PeopleFeed& people) {
    // The handlers keep a reference to this registry, which must therefore live as long as the
    // feed can emit. Passing this as the context ends the connections when the model is destroyed.
    const CPlayerManager& players = people.Players();
    connect(&people, &PeopleFeed::listTaken, this, [this, &players](const std::vector<PersonWireRecord>& persons) {
        for (const PersonWireRecord& entered : persons) {
            // The wire record serves only for its id; the row is copied from the registry's
            // person, and an id the registry does not know gets no row.
            if (const TablePerson* person = players.FindById(entered.id)) {
                AddPerson(*person);
            }
        }
        MarkLocalAgain(players);
    });
    connect(&people, &PeopleFeed::personArrived, this, [this, &players](const TablePerson& person) {
        AddPerson(person);
        MarkLocalAgain(players);
    });
    connect(&people, &PeopleFeed::personLeaving, this, [this](std::uint32_t id, bool local) {
        if (local) {
            RemoveAll();
        } else {
            RemovePerson(id);
        }
    });
    connect(&people, &PeopleFeed::scoresTaken, this, [this, &players](const std::vector<std::int16_t>& seats) {
        for (const std::int16_t seat : seats) {
            // An empty seat is skipped. A player who already has a row keeps his position, since
            // AddPerson overwrites the record in place.
            if (const TablePerson* player = players.GetSeated(seat)) {
                AddPerson(*player);
            }
        }
    });
}

void PersonListModel::MarkLocalAgain(const CPlayerManager& players) {
    if (const TablePerson* me = players.GetMe()) {
        SetLocalPerson(me->id);
    }
}

int PersonListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_rows.size());
}

int PersonListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_columns.size());
}

QString PersonListModel::CellText(const PERSON& person, PersonColumn column) {
    switch (column) {
    case PersonColumn::kUserName:
        return FromGbk(person.username);
    case PersonColumn::kNickName:
        return FromGbk(person.nickname);
    case PersonColumn::kSex:
        return person.sex == 0 ? QStringLiteral("女") : QStringLiteral("男");
    case PersonColumn::kMember:
        return person.ismember != 0 ? QStringLiteral("是") : QStringLiteral("否");
    case PersonColumn::kScore:
        return QString::number(person.gamescore);
    case PersonColumn::kWins:
        return QString::number(person.winnum);
    case PersonColumn::kLosses:
        return QString::number(person.losenum);
    case PersonColumn::kDraws:
        return QString::number(person.equalnum);
    }
    return {};
}

namespace {

// Numbers are returned as numbers so that 9 sorts before 10, which their texts would reverse. The
// two name columns fall to the default and sort by their shown text.
QVariant SortValue(const PERSON& person, PersonColumn column) {
    switch (column) {
    case PersonColumn::kSex:
        return qlonglong(person.sex);
    case PersonColumn::kMember:
        return qlonglong(person.ismember);
    case PersonColumn::kScore:
        return qlonglong(person.gamescore);
    case PersonColumn::kWins:
        return qlonglong(person.winnum);
    case PersonColumn::kLosses:
        return qlonglong(person.losenum);
    case PersonColumn::kDraws:
        return qlonglong(person.equalnum);
    default:
        return PersonListModel::CellText(person, column);
    }
}

} // namespace

QVariant PersonListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount()) {
        return {};
    }
    const PERSON& person = m_rows[std::size_t(index.row())];
    // The cast yields a named column because AddColumn lets in only indexes 0 to 7.
    const auto column = static_cast<PersonColumn>(m_columns[std::size_t(index.column())].index);
    switch (role) {
    case Qt::DisplayRole:
        return CellText(person, column);
    case kSortRole:
        return SortValue(person, column);
    case Qt::DecorationRole:
        if (column == PersonColumn::kUserName) {
            // A picture number outside the list gives a null icon, which becomes an empty value so
            // that the cell has no decoration.
            const QIcon icon = m_pictures.At(person.headpicid);
            return icon.isNull() ? QVariant() : QVariant(icon);
        }
        return {};
    case Qt::BackgroundRole:
        return m_local && *m_local == person.id ? m_colours.selfBack : m_colours.back;
    case Qt::ForegroundRole:
        // Status 4 is tested before membership, so a member with that status gets playerText and
        // not memberText.
        if (person.status == 4) {
            return m_colours.playerText;
        }
        return person.ismember != 0 ? m_colours.memberText : m_colours.text;
    case Qt::ToolTipRole:
        if (const auto found = m_avatars.find(person.id);
            found != m_avatars.end() && !found->second.text.empty()) {
            return PlainToolTip(FromGbk(found->second.text));
        }
        return {};
    default:
        return {};
    }
}

QVariant PersonListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < columnCount()) {
        return m_columns[std::size_t(section)].title;
    }
    return QAbstractTableModel::headerData(section, orientation, role);
}

std::optional<int> PersonListModel::RowOf(std::uint32_t id) const {
    // At most one row can match, because AddPerson overwrites an existing id instead of appending
    // a second row.
    for (std::size_t row = 0; row < m_rows.size(); ++row) {
        if (m_rows[row].id == id) {
            return int(row);
        }
    }
    return std::nullopt;
}

void PersonListModel::AddPerson(const PERSON& person) {
    if (const auto row = RowOf(person.id)) {
        m_rows[std::size_t(*row)] = person;
        RefreshRow(person.id);
        return;
    }
    const int row = rowCount();
    // Qt needs the position announced before the vector changes: with 3 rows the new one is
    // announced as row 3, the old count.
    beginInsertRows({}, row, row);
    m_rows.push_back(person);
    endInsertRows();
}

bool PersonListModel::RemovePerson(std::uint32_t id) {
    const auto row = RowOf(id);
    if (!row) {
        return false;
    }
    beginRemoveRows({}, *row, *row);
    m_rows.erase(m_rows.begin() + *row);
    endRemoveRows();
    m_avatars.erase(id);
    return true;
}

void PersonListModel::RemoveAll() {
    // An empty list has no valid range to announce, as the last row would be -1. The local user's
    // id is kept, so his row is marked again if he comes back.
    if (!m_rows.empty()) {
        beginRemoveRows({}, 0, rowCount() - 1);
        m_rows.clear();
        endRemoveRows();
    }
    m_avatars.clear();
}

bool PersonListModel::AddColumn(const ColumnRecord& column) {
    if (column.index < 0 || column.index >= kPersonColumnCount) {
        return false;
    }
    const int at = columnCount();
    beginInsertColumns({}, at, at);
    m_columns.push_back(column);
    endInsertColumns();
    return true;
}

void PersonListModel::ResetColumns() {
    // The rows stay; only the columns go, and views read the whole structure anew after the reset.
    beginResetModel();
    m_columns.clear();
    endResetModel();
}

void PersonListModel::SetLocalPerson(std::uint32_t id) {
    // The old id is taken out before any refresh, so both rows are repainted against the new mark.
    // Moving it from 10 to 12 refreshes row 10 back to the ordinary background and then row 12.
    const std::optional<std::uint32_t> before = std::exchange(m_local, id);
    if (before && *before != id) {
        RefreshRow(*before);
    }
    RefreshRow(id);
}

void PersonListModel::SetHeadPictures(const CHeadImageList& pictures) {
    m_pictures = pictures;
    RefreshAll();
}

void PersonListModel::SetColours(const Colours& colours) {
    m_colours = colours;
    RefreshAll();
}

void PersonListModel::SetAvatarEntry(const AvatarEntry& entry) {
    // The entry is stored even when the person has no row yet, and its text becomes the tooltip
    // once he gets one. A later entry for the same id replaces the earlier one.
    m_avatars[entry.personId] = entry;
    RefreshRow(entry.personId);
}

void PersonListModel::RefreshRow(std::uint32_t id) {
    // Without columns there is no last cell to name, so nothing is emitted; the same holds for an
    // id without a row.
    if (const auto row = RowOf(id); row && columnCount() > 0) {
        emit dataChanged(index(*row, 0), index(*row, columnCount() - 1));
    }
}

void PersonListModel::RefreshAll() {
    if (rowCount() > 0 && columnCount() > 0) {
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
    }
}

} // namespace tavlero
