#pragma once
// The table's people-list control: a list with one row per person and the columns the table gives,
// head pictures in the first column, the local user's row in its own colour. Clicking a column title
// sorts by that column (again: the other way round); until then the rows stay in the order they came.
// A double click on a row raises event 4 with that row's person. Its rows follow the people feed it is
// given (PersonListModel::Follow).

#include "companions/people/person_list_control.h"
#include "companions/people/person_list_model.h"

#include <QTreeView>

class QSortFilterProxyModel;

namespace tavlero {

class PeopleFeed;

class CGamePersonList final : public QTreeView, public IGamePersonList {
public:
    // The control id the table gives the control's window.
    static constexpr int kControlId = 32777;

    CGamePersonList(QWidget* parent, const PeopleFeed& people);

    ControlResult SetImageLists(const CHeadImageList& normal, const CHeadImageList& state) override;
    ControlResult AddPerson(const PERSON& person) override;
    ControlResult SetBackColour(Colour colour) override;
    ControlResult SetSelfBackColour(Colour colour) override;
    ControlResult SetPlayerTextColour(Colour colour) override;
    ControlResult SetMemberTextColour(Colour colour) override;
    ControlResult SetSelectedBackColour(Colour colour) override;
    ControlResult SetSelectedTextColour(Colour colour) override;
    ControlResult SetTextColour(Colour colour) override;
    ControlResult Redraw() override;
    ControlResult SetLocalPerson(const PERSON& person) override;
    ControlResult RemovePerson(std::uint32_t personId) override;
    ControlResult AddColumn(const ColumnRecord& column) override;
    ControlResult ResetColumns() override;
    ControlResult RemoveAll() override;
    ControlResult ResetAppearance(std::int32_t flags) override;
    ControlResult SetStyle(std::int32_t style) override;
    ControlResult TakeAvatarEntry(const AvatarEntry& entry, std::int32_t size) override;
    void SetEvents(GamePersonListEvents* events) override { m_events = events; }

    const PersonListModel& Rows() const { return *m_model; }
    // The person shown in a row of the list as it is sorted now.
    const PERSON* PersonAtRow(int row) const;
    // The rectangle of a row's cell in a column of the list, in the control's viewport.
    QRect CellRect(int row, int column) const;
    // The column the list is sorted by, -1 while it keeps the order the rows came in.
    int SortColumn() const { return m_sortColumn; }
    Qt::SortOrder SortOrder() const { return m_sortOrder; }
    void SortBy(int column);

protected:
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    // The columns share the list's width by their weights (names more, the short values less), so
    // every column is in view without a horizontal scroll bar.
    void FitColumns();
    ControlResult SetColour(QColor PersonListModel::Colours::*field, Colour colour);
    void ApplyPalette();

    PersonListModel* m_model;        // child
    QSortFilterProxyModel* m_sorted; // child
    GamePersonListEvents* m_events = nullptr;
    int m_sortColumn = -1;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
};

} // namespace tavlero
