/*
 * Shows the people at the table as a sortable list that takes its rows from a feed and its
 * columns, colours and pictures through the control calls. Those calls change PersonListModel; a
 * sorting proxy stands between it and the tree, so a row number on screen is not a model row and
 * has to be mapped back before a person is read. Colours live in the model and are copied into the
 * palette by ApplyPalette, while FitColumns shares out the width when a column is added or the
 * list is resized.
 */
#include "companions/people/game_person_list.h"

#include "companions/people/person_list_model.h"

#include <QHeaderView>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QSortFilterProxyModel>

namespace tavlero {

namespace {

constexpr std::int32_t kReportStyle = 5;

} // namespace

CGamePersonList::CGamePersonList(QWidget* parent, const PeopleFeed& people)
    : QTreeView(parent), m_model(new PersonListModel(this)), m_sorted(new QSortFilterProxyModel(this)) {
    setObjectName(QString::number(kControlId));
    m_model->Follow(people);
    m_sorted->setSourceModel(m_model);
    m_sorted->setSortRole(PersonListModel::kSortRole);
    // Keeps the chosen order as rows arrive or change, without another call to sort.
    m_sorted->setDynamicSortFilter(true);
    setModel(m_sorted);
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setIconSize(QSize(CHeadImageList::kIconSide, CHeadImageList::kIconSide));
    header()->setSectionsClickable(true);
    header()->setSectionsMovable(false);
    header()->setStretchLastSection(false);
    // The columns share the list's width (FitColumns): a narrow list makes narrow columns, not a scroll bar.
    header()->setMinimumSectionSize(12);
    // The tree's own sorting is left off, so a title click sorts only through this connection.
    connect(header(), &QHeaderView::sectionClicked, this, [this](int column) { SortBy(column); });
    ApplyPalette();
}

// Choosing the current column again flips the order, and another column starts ascending: 2, 2, 4
// gives 2 ascending, 2 descending, 4 ascending. A column the model does not have is ignored.
void CGamePersonList::SortBy(int column) {
    if (column < 0 || column >= m_model->columnCount()) {
        return;
    }
    m_sortOrder = column == m_sortColumn && m_sortOrder == Qt::AscendingOrder ? Qt::DescendingOrder
                                                                              : Qt::AscendingOrder;
    m_sortColumn = column;
    header()->setSortIndicatorShown(true);
    header()->setSortIndicator(column, m_sortOrder);
    m_sorted->sort(column, m_sortOrder);
}

// The row counts in the sorted view, so it is mapped to the model's row first; a row out of range
// gives nullptr. The pointer refers to the model's own record, so it should not be kept across
// changes to the list.
const PERSON* CGamePersonList::PersonAtRow(int row) const {
    const QModelIndex source = m_sorted->mapToSource(m_sorted->index(row, 0));
    return source.isValid() ? &m_model->PersonAt(source.row()) : nullptr;
}

QRect CGamePersonList::CellRect(int row, int column) const {
    return visualRect(m_sorted->index(row, column));
}

void CGamePersonList::mouseDoubleClickEvent(QMouseEvent* e) {
    const QModelIndex at = indexAt(e->position().toPoint());
    if (!at.isValid() || e->button() != Qt::LeftButton) {
        QTreeView::mouseDoubleClickEvent(e);
        return;
    }
    e->accept();
    if (const PERSON* person = PersonAtRow(at.row()); person != nullptr && m_events != nullptr) {
        // A copy: whoever hears the event may change the list.
        const PERSON chosen = *person;
        m_events->OnPersonChosen(chosen);
    }
}

// The disabled colour group keeps its former colours. The own-row, player and member colours have
// no place in the palette, so the closing update asks for a repaint even when the palette itself
// stays the same.
void CGamePersonList::ApplyPalette() {
    const PersonListModel::Colours& c = m_model->GetColours();
    QPalette p = palette();
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        p.setColor(group, QPalette::Base, c.back);
        p.setColor(group, QPalette::AlternateBase, c.back);
        p.setColor(group, QPalette::Text, c.text);
        p.setColor(group, QPalette::Highlight, c.selectedBack);
        p.setColor(group, QPalette::HighlightedText, c.selectedText);
    }
    setPalette(p);
    viewport()->update();
}

// The pointer to member picks the one colour to replace. The whole set is read, altered and
// written back, so the other colours keep their values. ApplyPalette comes last because it reads
// the colours from the model.
ControlResult CGamePersonList::SetColour(QColor PersonListModel::Colours::*field, Colour colour) {
    PersonListModel::Colours colours = m_model->GetColours();
    colours.*field = ToQColor(colour);
    m_model->SetColours(colours);
    ApplyPalette();
    return kControlOk;
}

ControlResult CGamePersonList::SetImageLists(const CHeadImageList& normal, const CHeadImageList&) {
    m_model->SetHeadPictures(normal);
    return kControlOk;
}

ControlResult CGamePersonList::AddPerson(const PERSON& person) {
    m_model->AddPerson(person);
    return kControlOk;
}

ControlResult CGamePersonList::SetBackColour(Colour colour) {
    return SetColour(&PersonListModel::Colours::back, colour);
}
ControlResult CGamePersonList::SetSelfBackColour(Colour colour) {
    return SetColour(&PersonListModel::Colours::selfBack, colour);
}
ControlResult CGamePersonList::SetPlayerTextColour(Colour colour) {
    return SetColour(&PersonListModel::Colours::playerText, colour);
}
ControlResult CGamePersonList::SetMemberTextColour(Colour colour) {
    return SetColour(&PersonListModel::Colours::memberText, colour);
}
ControlResult CGamePersonList::SetSelectedBackColour(Colour colour) {
    return SetColour(&PersonListModel::Colours::selectedBack, colour);
}
ControlResult CGamePersonList::SetSelectedTextColour(Colour colour) {
    return SetColour(&PersonListModel::Colours::selectedText, colour);
}
ControlResult CGamePersonList::SetTextColour(Colour colour) {
    return SetColour(&PersonListModel::Colours::text, colour);
}

ControlResult CGamePersonList::Redraw() {
    m_model->RefreshAll();
    viewport()->update();
    return kControlOk;
}

ControlResult CGamePersonList::SetLocalPerson(const PERSON& person) {
    m_model->SetLocalPerson(person.id);
    return kControlOk;
}

ControlResult CGamePersonList::RemovePerson(std::uint32_t personId) {
    return m_model->RemovePerson(personId) ? kControlOk : kControlInvalidArgument;
}

ControlResult CGamePersonList::AddColumn(const ColumnRecord& column) {
    if (!m_model->AddColumn(column)) {
        return kControlInvalidArgument;
    }
    FitColumns();
    return kControlOk;
}

namespace {

int ColumnWeight(std::int16_t index) {
    const auto kind = static_cast<PersonColumn>(index);
    return kind == PersonColumn::kUserName || kind == PersonColumn::kNickName ? 64
           : kind == PersonColumn::kSex || kind == PersonColumn::kMember      ? 36
                                                                              : 44;
}

} // namespace

// Each width is weight * room / total, rounded down. With a name, a sex and one other column the
// weights are 64, 36 and 44, total 144; in 200 pixels the first two get 88 and 50, and the last
// takes 62 rather than its own 61.
void CGamePersonList::FitColumns() {
    const int columns = m_model->columnCount();
    int total = 0;
    for (int c = 0; c < columns; ++c) {
        total += ColumnWeight(m_model->Column(c).index);
    }
    const int room = viewport()->width();
    // A list without any width yet is left alone; resizeEvent fits the columns once it has some.
    if (total == 0 || room <= 0) {
        return;
    }
    int given = 0;
    for (int c = 0; c < columns; ++c) {
        // The last column takes what rounding left over, so the columns end at the list's edge.
        const int width = c + 1 == columns ? room - given : ColumnWeight(m_model->Column(c).index) * room / total;
        header()->resizeSection(c, width);
        given += width;
    }
}

void CGamePersonList::resizeEvent(QResizeEvent* e) {
    QTreeView::resizeEvent(e);
    FitColumns();
}

// Sorting by column -1 puts the proxy back to the order the rows came in. Clearing m_sortColumn
// also makes the next click on any title start ascending, whatever the order was before.
ControlResult CGamePersonList::ResetColumns() {
    m_model->ResetColumns();
    m_sortColumn = -1;
    header()->setSortIndicatorShown(false);
    m_sorted->sort(-1);
    return kControlOk;
}

ControlResult CGamePersonList::RemoveAll() {
    m_model->RemoveAll();
    return kControlOk;
}

ControlResult CGamePersonList::ResetAppearance(std::int32_t flags) {
    if (flags != 0) {
        return kControlInvalidArgument;
    }
    m_model->SetColours(PersonListModel::DefaultColours());
    ApplyPalette();
    return kControlOk;
}

ControlResult CGamePersonList::SetStyle(std::int32_t style) {
    // The list knows one style, a report with whole rows, which it has from the start.
    return style == kReportStyle ? kControlOk : kControlInvalidArgument;
}

// The size passed along has to equal the record's own; on a mismatch the entry is refused before
// the model is touched.
ControlResult CGamePersonList::TakeAvatarEntry(const AvatarEntry& entry, std::int32_t size) {
    if (size != std::int32_t(AvatarEntry::kSize)) {
        return kControlInvalidArgument;
    }
    m_model->SetAvatarEntry(entry);
    return kControlOk;
}

} // namespace tavlero
