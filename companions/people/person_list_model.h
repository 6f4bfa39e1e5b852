#pragma once
// The rows of the people list: a copy of each person's record in the order they came, the columns the
// table asked for, which row is the local user's, the colours and the head pictures.
//
// Bound to the registry's people feed (Follow), the rows follow the people by themselves, a row at a
// time: a person list (3106) inserts or updates each person's row and marks the local user again, an
// arrival (3107) inserts or updates his row and marks the local user again, a departure (3027) removes
// the row (all rows when it is the local user), the scores (656) update the players' rows in place.

#include "companions/people/person_list_control.h"

#include <QAbstractTableModel>
#include <QColor>
#include <map>
#include <optional>

namespace tavlero {

class CPlayerManager;
class PeopleFeed;

class PersonListModel final : public QAbstractTableModel {
public:
    // Sorting reads this role: numbers as numbers, texts as texts.
    static constexpr int kSortRole = Qt::UserRole + 1;

    struct Colours {
        QColor back;
        QColor selfBack;
        QColor playerText;
        QColor memberText;
        QColor selectedBack;
        QColor selectedText;
        QColor text;
    };
    // The control's own look, before the table gives its colours.
    static Colours DefaultColours();

    explicit PersonListModel(QObject* parent = nullptr);

    // The rows follow the feed from now on (for as long as both live).
    void Follow(const PeopleFeed& people);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // A person already in the list (by id) has his row updated in place; others are appended.
    void AddPerson(const PERSON& person);
    // False when the person has no row.
    bool RemovePerson(std::uint32_t id);
    void RemoveAll();
    // False for a column index the list cannot show.
    bool AddColumn(const ColumnRecord& column);
    const ColumnRecord& Column(int column) const { return m_columns.at(std::size_t(column)); }
    void ResetColumns();
    void SetLocalPerson(std::uint32_t id);
    void SetHeadPictures(const CHeadImageList& pictures);
    void SetColours(const Colours& colours);
    void SetAvatarEntry(const AvatarEntry& entry);
    // Everything shown again (colours, pictures, texts).
    void RefreshAll();

    const Colours& GetColours() const { return m_colours; }
    const PERSON& PersonAt(int row) const { return m_rows[std::size_t(row)]; }
    std::optional<int> RowOf(std::uint32_t id) const;
    std::optional<std::uint32_t> LocalPerson() const { return m_local; }
    const CHeadImageList& HeadPictures() const { return m_pictures; }

    // The text of a person's value in a column, as the list shows it.
    static QString CellText(const PERSON& person, PersonColumn column);

private:
    void RefreshRow(std::uint32_t id);
    void MarkLocalAgain(const CPlayerManager& players);

    std::vector<PERSON> m_rows;
    std::vector<ColumnRecord> m_columns;
    std::optional<std::uint32_t> m_local;
    CHeadImageList m_pictures{0, 0};
    Colours m_colours = DefaultColours();
    std::map<std::uint32_t, AvatarEntry> m_avatars;
};

} // namespace tavlero
