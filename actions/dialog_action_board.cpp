/*
 * Shows the actions of a catalogue as a paged grid under a row of type buttons and reports a press
 * on one. The constructor decodes the previews, lays out the grid with Place and picks type 0;
 * ChooseType then refills m_offered through Offer and goes back to the first page. Painting,
 * hovering and pressing share m_offered, m_page and m_grid: an item's place is m_page * PerPage()
 * plus its cell index. m_offered holds pointers into the catalogue's items, so the catalogue must
 * outlive the board and its items must not move.
 */
#include "actions/dialog_action_board.h"

#include "actions/action_skin.h"
#include "platform/gbk.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRandomGenerator>
#include <algorithm>

namespace tavlero {
namespace {

const QColor kFrame(0, 75, 151);
const QColor kBack(0xF4, 0xEE, 0xDC);
const QColor kBorder(0x6B, 0x4A, 0x2B);
constexpr int kPageButtonWidth = 40;
constexpr int kPageButtonHeight = 20;
constexpr int kBottomStripLeast = 60;

} // namespace

// A gap stands left of the first column but none above the first row, since Place already leaves
// that one above the grid. With 5 columns of 40 by 40 cells, index 7 is column 2, row 1: 15 + 2 *
// 55 = 125 from the left and 54 from the top.
QRect CDialogActionBoard::CActionBoard::Cell(int index) const {
    const int col = index % columns;
    const int row = index / columns;
    return QRect(grid.left() + kGapX + col * (cell.width() + kGapX), grid.top() + row * (cell.height() + kGapY),
                 cell.width(), cell.height());
}

// Finds cells, not items: an empty cell still gives its index, so callers compare with the size of
// m_offered.
int CDialogActionBoard::CActionBoard::At(QPoint p) const {
    for (int i = 0; i < PerPage(); ++i) {
        if (Cell(i).contains(p)) {
            return i;
        }
    }
    return -1;
}

CDialogActionBoard::CDialogActionBoard(QWidget* owner, const ActionCatalogue& catalogue, const CActionSkin& skin,
                                       std::uint32_t receiverId, std::uint32_t myId, Chosen chosen)
    : QWidget(owner, Qt::Tool | Qt::FramelessWindowHint), m_catalogue(catalogue), m_skin(skin),
      m_receiverId(receiverId), m_myId(myId), m_chosen(std::move(chosen)) {
    setObjectName(QStringLiteral("258"));
    // close() deletes the board, so it must be created with new.
    setAttribute(Qt::WA_DeleteOnClose);
    // Without tracking, moves arrive only while a button is held, and the frame would not follow
    // the mouse.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    resize(SizeFor(catalogue));
    QFont font(QStringLiteral("宋体"));
    font.setPixelSize(12);
    setFont(font);
    // One entry per item, even when its preview does not decode, so that places match those in
    // catalogue.items.
    for (const ActionItem& item : catalogue.items) {
        m_previews.push_back(QImage::fromData(item.preview));
    }
    m_previous = new QPushButton(QStringLiteral("上一页"), this);
    m_next = new QPushButton(QStringLiteral("下一页"), this);
    for (QPushButton* b : {m_previous, m_next}) {
        b->setFont(font);
        // Paging by mouse leaves the keyboard focus on the board, whose keyPressEvent handles
        // Escape.
        b->setFocusPolicy(Qt::NoFocus);
    }
    connect(m_previous, &QPushButton::clicked, this, [this] { PreviousPage(); });
    connect(m_next, &QPushButton::clicked, this, [this] { NextPage(); });
    Place();
    ChooseType(0);
}

int CDialogActionBoard::BottomStrip() const {
    return std::max(kBottomStripLeast, m_skin.btmbtnheigh);
}

QRect CDialogActionBoard::TypeButtonRect(int type) const {
    const QSize size = m_skin.topbtnsize.cx > 0 ? m_skin.topbtnsize.ToQSize() : QSize(64, 22);
    const int x = m_skin.topbtnoffset.x + type * (size.width() + m_skin.topbtninterval);
    return QRect(x, m_skin.topbtnoffset.y, size.width(), size.height());
}

void CDialogActionBoard::Place() {
    const int w = width();
    const int h = height();
    m_previous->setGeometry(w - 120, h - 25, kPageButtonWidth, kPageButtonHeight);
    m_next->setGeometry(w - 60, h - 25, kPageButtonWidth, kPageButtonHeight);
    if (!m_catalogue.previewPicSize.isEmpty()) {
        m_grid.cell = m_catalogue.previewPicSize;
    }
    const QRect types = TypeButtonRect(0);
    // QRect::bottom() is the last row inside, top + height - 1, hence the + 1.
    const int top = types.bottom() + 1 + CActionBoard::kGapY;
    m_grid.grid = QRect(0, top, w - 2, std::max(0, h - BottomStrip() - top));
    // n columns take n cells and n + 1 gaps: a width of 298 with cells 40 wide gives (298 - 15) /
    // 55 = 5, using 290. At least one column and one row, as PageCount divides by PerPage().
    m_grid.columns = std::max(1, (m_grid.grid.width() - CActionBoard::kGapX) / (m_grid.cell.width() + CActionBoard::kGapX));
    // Rows have gaps only between them: a height of 150 with cells 40 high gives (150 + 14) / 54 =
    // 3, using 148.
    m_grid.rows = std::max(1, (m_grid.grid.height() + CActionBoard::kGapY) / (m_grid.cell.height() + CActionBoard::kGapY));
}

void CDialogActionBoard::Offer() {
    m_offered.clear();
    for (const ActionItem* item : m_catalogue.ItemsOfType(m_type)) {
        // Receiver 0 keeps every item of the type.
        if (m_receiverId != 0) {
            // An action for another person only to another person, and the others only to oneself.
            const bool forOther = item->showType == 1;
            if (forOther != (m_receiverId != m_myId)) {
                continue;
            }
        }
        m_offered.push_back(item);
    }
}

void CDialogActionBoard::ChooseType(int type) {
    // Without any types, type 0 still passes, so the constructor's call goes through and sets up
    // an empty board.
    if (type < 0 || (type >= TypeCount() && TypeCount() > 0)) {
        return;
    }
    m_type = type;
    m_page = 0;
    m_hover = -1;
    Offer();
    update();
}

int CDialogActionBoard::PageCount() const {
    const int per = m_grid.PerPage();
    // Rounds up: 13 items at 6 a page give (13 + 5) / 6 = 3 pages, 12 give 2. No items still count
    // as one page, so PageText shows 1/1.
    return std::max(1, (static_cast<int>(m_offered.size()) + per - 1) / per);
}

QString CDialogActionBoard::PageText() const {
    return QStringLiteral("%1/%2").arg(m_page + 1).arg(PageCount());
}

void CDialogActionBoard::NextPage() {
    if (m_page + 1 < PageCount()) {
        ++m_page;
        m_hover = -1;
        update();
    }
}

void CDialogActionBoard::PreviousPage() {
    if (m_page > 0) {
        --m_page;
        m_hover = -1;
        update();
    }
}

void CDialogActionBoard::PressItem(int indexOnPage) {
    const int index = m_page * m_grid.PerPage() + indexOnPage;
    // At gives -1 outside the cells, and the last page may have cells without an item.
    if (indexOnPage < 0 || indexOnPage >= m_grid.PerPage() || index >= static_cast<int>(m_offered.size())) {
        return;
    }
    const ActionItem& item = *m_offered[static_cast<std::size_t>(index)];
    MagicActionRecord record;
    // bounded(32768) gives 0 to 32767, so the number fits std::int16_t and is not negative.
    record.randomNumber = static_cast<std::int16_t>(QRandomGenerator::global()->bounded(32768));
    record.typeIndex = item.typeIndex;
    record.actionId = item.id;
    record.senderId = m_myId;
    record.receiverId = m_receiverId;
    const Chosen chosen = m_chosen; // the board may be gone when it returns
    chosen(item, record);
}

void CDialogActionBoard::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), kBack);
    p.setPen(kBorder);
    p.drawRect(rect().adjusted(0, 0, -1, -1));

    for (int t = 0; t < TypeCount(); ++t) {
        const QRect r = TypeButtonRect(t);
        const QImage& art = m_skin.topbtn;
        if (!art.isNull()) {
            // The art holds three pictures side by side; the last is for the chosen type, the
            // first for the others. Art 90 wide is read from x = 60 or x = 0.
            const int w = art.width() / 3;
            const int state = t == m_type ? 2 : 0;
            p.drawImage(r, art, QRect(state * w, 0, w, art.height()));
        } else {
            p.fillRect(r, t == m_type ? kFrame : kBorder);
        }
        p.setPen(t == m_type ? Qt::white : QColor(0xF0, 0xE0, 0xC0));
        p.drawText(r, Qt::AlignCenter, FromGbk(m_catalogue.types[static_cast<std::size_t>(t)].name));
    }

    const int first = m_page * m_grid.PerPage();
    for (int i = 0; i < m_grid.PerPage() && first + i < static_cast<int>(m_offered.size()); ++i) {
        const ActionItem* item = m_offered[static_cast<std::size_t>(first + i)];
        const QRect cell = m_grid.Cell(i);
        // The pointer's distance from the first catalogue item is its place in m_previews.
        const QImage& preview = m_previews[static_cast<std::size_t>(item - m_catalogue.items.data())];
        if (!preview.isNull()) {
            p.drawImage(cell, preview);
        } else {
            p.fillRect(cell, QColor(0xD8, 0xCC, 0xB0));
        }
        if (i == m_hover) {
            p.setPen(QPen(kFrame, 1));
            // The frame runs one pixel outside the cell on all sides, so it does not cover the
            // preview.
            p.drawRect(cell.adjusted(-1, -1, 0, 0));
        }
    }

    const int stripTop = height() - BottomStrip();
    p.setPen(kBorder);
    p.drawLine(1, stripTop, width() - 2, stripTop);
    p.setPen(Qt::black);
    p.drawText(QRect(width() - 180, height() - 25, 56, 20), Qt::AlignCenter, PageText());
    if (m_hover >= 0 && first + m_hover < static_cast<int>(m_offered.size())) {
        const ActionItem* item = m_offered[static_cast<std::size_t>(first + m_hover)];
        const QImage& preview = m_previews[static_cast<std::size_t>(item - m_catalogue.items.data())];
        const int side = BottomStrip() - 10;
        const QRect shown(6, stripTop + 5, side, side);
        if (!preview.isNull()) {
            p.drawImage(shown, preview);
        }
        p.setPen(kFrame);
        p.drawText(QRect(shown.right() + 8, stripTop + 6, width() - side - 200, 18), Qt::AlignLeft | Qt::AlignVCenter,
                   FromGbk(item->name));
        p.setPen(Qt::black);
        p.drawText(QRect(shown.right() + 8, stripTop + 26, width() - side - 200, 18), Qt::AlignLeft | Qt::AlignVCenter,
                   FromGbk(item->priceTip));
    }
}

void CDialogActionBoard::mouseMoveEvent(QMouseEvent* e) {
    const int at = m_grid.At(e->position().toPoint());
    // A cell past the last item counts as no hover.
    const int hover = at >= 0 && m_page * m_grid.PerPage() + at < static_cast<int>(m_offered.size()) ? at : -1;
    if (hover != m_hover) {
        m_hover = hover;
        update();
    }
}

void CDialogActionBoard::leaveEvent(QEvent*) {
    if (m_hover >= 0) {
        m_hover = -1;
        update();
    }
}

void CDialogActionBoard::mousePressEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) {
        return;
    }
    const QPoint p = e->position().toPoint();
    for (int t = 0; t < TypeCount(); ++t) {
        if (TypeButtonRect(t).contains(p)) {
            ChooseType(t);
            return;
        }
    }
    PressItem(m_grid.At(p));
}

void CDialogActionBoard::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(e);
}

} // namespace tavlero
