/*
 * Shows the result table of a finished game in a frameless window that the user can drag. The
 * constructor copies names and scores into rows, ShowModeless sizes the window from the columns
 * and rows and starts a one-second timer, and paintEvent draws the whole grid by hand. The closing
 * button and the end of the countdown both lead to Close, which acts once and lets the window
 * delete itself. The headline is only stored, so it has to be set before the window is shown.
 */
#include "table/dialog_result.h"

#include "companions/bitmap_viewer.h"
#include "platform/table_context.h"
#include "skin/skin_draw.h"
#include "table/dialog_art.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

namespace tavlero {

namespace {
constexpr int kNameCellBytes = 31;
} // namespace

// Stops at the first character that does not fit instead of skipping it, so the result is a true
// prefix. Fifteen Chinese characters take 30 bytes; a sixteenth would make 32 and is dropped,
// while one ASCII letter would still fit.
QString FitNameCell(const QString& name) {
    QString out;
    int bytes = 0;
    for (const QChar ch : name) {
        // GBK spends one byte on ASCII and two on everything else.
        const int need = ch.unicode() < 0x80 ? 1 : 2;
        if (bytes + need > kNameCellBytes) {
            break;
        }
        bytes += need;
        out += ch;
    }
    return out;
}

CDialogResult::CDialogResult(TableContext& context, CBitmapButtonShared& buttons, const SeatsPort& seats,
                             const ScoreBlock& scores)
    : QWidget(nullptr, Qt::Dialog | Qt::FramelessWindowHint), m_context(context),
      m_buttonShared(buttons), m_columns{{QStringLiteral("用户"), 80}, {QStringLiteral("本局"), 60},
                                         {QStringLiteral("总分"), 60}, {QStringLiteral("赢"), 30},
                                         {QStringLiteral("输"), 30},   {QStringLiteral("平"), 30}},
      m_band{DialogBitmap(art::kResultBandLeft), DialogBitmap(art::kResultBandMiddle),
             DialogBitmap(art::kResultBandRight)} {
    // The values stand in the order of the columns after the name; paintEvent pairs them by index,
    // so a change to one list needs the same change in the other. An empty seat gets an empty
    // name.
    for (std::int16_t seat = 0; seat < 2; ++seat) {
        Row row;
        row.name = FitNameCell(seats.Nickname(seat).value_or(QString()));
        row.values = {scores.result[seat], scores.gamescore[seat], scores.winnum[seat], scores.losenum[seat],
                      scores.equalnum[seat]};
        m_rows.push_back(row);
    }
    m_tableFont = QFont(QStringLiteral("宋体"));
    m_tableFont.setPixelSize(12);
    m_tableFont.setWeight(QFont::Medium);
    setAttribute(Qt::WA_DeleteOnClose);
}

void CDialogResult::ShowModeless() {
    int w = 0;
    for (const Column& c : m_columns) {
        w += c.width;
    }
    // Counts the rows plus two more heights for headline and titles. With two rows that is 22 * 4
    // + 38 + 40 = 166, of which the last 40 pixels hold the button and the count.
    const int h = kRowHeight * (static_cast<int>(m_rows.size()) + 2) + kHeaderTop + 40;
    setFixedSize(w, h);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect s = screen->geometry();
        move((s.width() - w) / 2, (s.height() - h) / 2);
    }
    const int left = (w - 60) / 2;
    m_button = MakeDialogButton(m_buttonShared, this, kCloseCommand, QStringLiteral("关闭"),
                                QStringLiteral("关闭窗口"), QRect(left, h - 35, 60, 30));
    m_count = new QLabel(QString::number(kCountdown), this);
    m_count->setGeometry(left + 80, h - 25, 30, 15);
    // Dark on the table's pale green, as the table's own text: white there could hardly be read.
    m_count->setStyleSheet(QStringLiteral("color: rgb(145, 45, 45); background: transparent;"));
    // One tick a second: the label starts at 30, the first tick shows 29 and the thirtieth closes
    // the window.
    m_context.GetTimers().start(*this, kTimerId, 1000);
    show();
    repaint();
}

bool CDialogResult::event(QEvent* e) {
    // Posted program messages are offered to onMessage first; what is not one of them gets the
    // normal widget handling.
    return platform::deliverMessage(e, *this) || QWidget::event(e);
}

void CDialogResult::onMessage(const platform::Message& message) {
    if (message.id == CBitmapViewer::kButtonDownMessage && message.wParam == kCloseCommand) {
        Close();
    }
}

void CDialogResult::Close() {
    // The button and the timer can both ask for the close, and the window may live on until the
    // event loop deletes it, so a second call must do nothing.
    if (m_closed) {
        return;
    }
    m_closed = true;
    m_context.GetTimers().stop(*this, kTimerId);
    close();
}

void CDialogResult::onTimer(int id) {
    if (id != kTimerId || m_closed) {
        return;
    }
    ++m_elapsed;
    if (kCountdown - m_elapsed <= 0) {
        Close();
        return;
    }
    m_count->setText(QString::number(kCountdown - m_elapsed));
}

void CDialogResult::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const int w = width();
    const int h = height();
    p.fillRect(rect(), QColor(195, 193, 84));
    p.fillRect(QRect(0, kHeaderTop, w - 1, h - kHeaderTop), QColor(200, 214, 161));
    p.fillRect(QRect(0, kHeaderTop, w, 60 - kHeaderTop), QColor(194, 193, 84));
    // the top band, bottom-aligned on the header top
    const QImage& l = m_band[0];
    const QImage& m = m_band[1];
    const QImage& r = m_band[2];
    if (!l.isNull()) {
        DrawTransparent(p, 0, kHeaderTop - l.height(), l.width(), l.height(), l, 0, 0, l.width(), l.height(),
                        kKeyBlack);
    }
    if (!r.isNull()) {
        DrawTransparent(p, w - r.width(), kHeaderTop - r.height(), r.width(), r.height(), r, 0, 0, r.width(),
                        r.height(), kKeyBlack);
    }
    if (!m.isNull()) {
        // The middle piece fills what the two ends leave free, or reaches the window's edge where
        // an end has no bitmap.
        const int from = l.isNull() ? 0 : l.width();
        const int to = w - (r.isNull() ? 0 : r.width());
        p.drawImage(QRect(from, kHeaderTop - m.height(), to - from, m.height()), m);
    }
    p.setFont(m_tableFont);
    p.setPen(QColor(145, 45, 45));
    int x = 0;
    for (const Column& c : m_columns) {
        p.drawText(QRect(x, 60, c.width, kRowHeight), Qt::AlignCenter, c.title);
        x += c.width;
    }
    p.setPen(QColor(118, 142, 84));
    // The columns end with the last row's line; below it the closing button stands on the plain table.
    const int gridBottom = kHeaderTop + kRowHeight * (static_cast<int>(m_rows.size()) + 2);
    x = 0;
    for (const Column& c : m_columns) {
        // Each line lies on the last pixel of its column, so the first column, 80 wide, ends with
        // a line at x = 79.
        x += c.width;
        p.drawLine(x - 1, 60, x - 1, gridBottom);
    }
    // One line under the titles and one under each row: with two rows at y = 82, 104 and 126, the
    // last meeting the column lines' lower end.
    for (int k = 1; k <= static_cast<int>(m_rows.size()) + 1; ++k) {
        const int y = kHeaderTop + kRowHeight * (k + 1);
        p.drawLine(0, y, w, y);
    }
    p.setPen(QColor(145, 45, 45));
    for (std::size_t r = 0; r < m_rows.size(); ++r) {
        const int top = kHeaderTop + (static_cast<int>(r) + 2) * kRowHeight;
        x = 0;
        for (std::size_t col = 0; col < m_columns.size(); ++col) {
            // Column 0 is the name, so the numbers are shifted by one: column 1 shows values[0].
            const QString text = col == 0 ? m_rows[r].name : QString::number(m_rows[r].values[col - 1]);
            p.drawText(QRect(x, top, m_columns[col].width, kRowHeight), Qt::AlignCenter, text);
            x += m_columns[col].width;
        }
    }
    p.drawText(QRect(0, kHeaderTop, w, 60 - kHeaderTop), Qt::AlignCenter, m_headline);
}

void CDialogResult::mousePressEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton) {
        m_dragging = true;
        m_dragFrom = e->globalPosition().toPoint();
    }
}

void CDialogResult::mouseMoveEvent(QMouseEvent* e) {
    if (m_dragging) {
        const QPoint now = e->globalPosition().toPoint();
        // Works in screen coordinates, because positions relative to the window would shift as the
        // window itself moves.
        move(pos() + now - m_dragFrom);
        m_dragFrom = now;
    }
}

void CDialogResult::mouseReleaseEvent(QMouseEvent*) {
    m_dragging = false;
}

} // namespace tavlero
