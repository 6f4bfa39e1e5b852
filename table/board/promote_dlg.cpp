/*
 * Runs the route chooser as a frameless modal window. A list row is the index into m_routes, and
 * each change to a valid row sends that route to the preview callback. The constructor starts the
 * timer, so the dialog can already be over before execModal() is called. The button, the keys, the
 * countdown, accept(), reject() and finishModal() all meet in End(), which takes effect once and
 * stores the selected row as the result.
 */
#include "table/board/promote_dlg.h"

#include "companions/bitmap_viewer.h"
#include "platform/media/resources.h"
#include "platform/table_context.h"
#include "rules/move_applier.h"
#include "skin/skin_draw.h"
#include "table/board/base_board.h"

#include <QKeyEvent>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>

namespace tavlero {

namespace {

// The dialog's layout is kept in dialog units of 1.5 pixels.
int Du(int units) {
    // Half pixels round up: 152 units give 228, and 45 units (67.5) give 68.
    return (units * 3 + 1) / 2;
}

const QColor kTextColour(6, 122, 212);
constexpr int kFrameBitmap = 2023;
constexpr int kButtonNormal = 209;
constexpr int kButtonOther = 208;

} // namespace

// The lambda holds a reference to the board, so the board must outlive the dialog.
CPromoteDlg::CPromoteDlg(TableContext& table, CBitmapButtonShared& buttons,
                         std::vector<std::vector<int>> routes, CBaseBoard& board, QWidget* parent)
    : CPromoteDlg(
          table, buttons, std::move(routes),
          [&board](const std::vector<int>& route) { board.SetRoutePreview(route); }, parent) {}

CPromoteDlg::CPromoteDlg(TableContext& table, CBitmapButtonShared& buttons,
                         std::vector<std::vector<int>> routes,
                         std::function<void(const std::vector<int>&)> preview, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), m_table(table), m_routes(std::move(routes)),
      m_preview(std::move(preview)) {
    setFixedSize(Du(152), Du(180));
    setAttribute(Qt::WA_OpaquePaintEvent);

    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("202"));
    m_list->setGeometry(Du(21), Du(45), Du(99), Du(94));
    for (const auto& route : m_routes) {
        m_list->addItem(QString::fromStdString(MoveNotation(route, true)));
    }

    // The confirm button lies over the template's static control 201.
    m_confirm = new CBitmapViewer(buttons, this);
    m_confirm->SetImageKind(CBitmapViewer::kBitmaps);
    m_confirm->AddFrame(kButtonNormal);
    m_confirm->AddFrame(kButtonOther);
    m_confirm->SetAnimated(false);
    m_confirm->SetNormalColor(MakeColour(10, 10, 140));
    m_confirm->SetHoverColor(MakeColour(200, 200, 200));
    m_confirm->SetCaption(QString::fromUtf8("确定"));
    // The command sits in the high word of the id, where onMessage() looks for it.
    m_confirm->SetButtonId(kRouteConfirmCommand << 16);
    m_confirm->SetEnabled(true);
    // The button takes its bitmap's size, centred where the template puts the control.
    const QRect control(Du(53), Du(154), Du(35), Du(16));
    const QImage face = platform::Resources::Bitmap(kButtonNormal);
    QRect place = control;
    if (!face.isNull()) {
        // setSize() keeps the top-left corner, so the centre has to be restored afterwards.
        // Without a bitmap the button keeps the template's 53 x 24 pixels.
        place.setSize(face.size());
        place.moveCenter(control.center());
    }
    m_confirm->Create(this, place, 201);
    m_confirm->setObjectName(QStringLiteral("201"));

    // Row 0 is selected before the signal is connected, so the Preview() call below shows the
    // first route exactly once. With no routes the row stays -1 and nothing is previewed.
    if (!m_routes.empty()) {
        m_list->setCurrentRow(0);
    }
    QObject::connect(m_list, &QListWidget::currentRowChanged, this, [this](int) { Preview(); });
    Preview();
    m_table.GetTimers().start(*this, kRouteTimerId, 1000);
}

CPromoteDlg::~CPromoteDlg() {
    // End() has already stopped the timer; a dialog destroyed before it ended still has it
    // running.
    if (!m_ended) {
        m_table.GetTimers().stop(*this, kRouteTimerId);
    }
}

QStringList CPromoteDlg::Notations() const {
    QStringList out;
    for (int i = 0; i < m_list->count(); ++i) {
        out << m_list->item(i)->text();
    }
    return out;
}

QString CPromoteDlg::promptText() const {
    return QString::fromUtf8(kRouteChoiceText) + QLatin1Char('\n') + Notations().join(QLatin1Char('\n'));
}

int CPromoteDlg::SelectedIndex() const {
    const int row = m_list->currentRow();
    // No selection counts as row 0, so the result is not negative even for an empty list.
    return row < 0 ? 0 : row;
}

void CPromoteDlg::Select(int index) {
    m_list->setCurrentRow(index);
}

void CPromoteDlg::Preview() {
    const int row = m_list->currentRow();
    if (row >= 0 && row < static_cast<int>(m_routes.size())) {
        m_preview(m_routes[static_cast<std::size_t>(row)]);
    }
}

void CPromoteDlg::End() {
    if (m_ended) {
        return;
    }
    // Set before done(), so a nested or later call returns above and cannot replace the result.
    // The row doubles as QDialog's result code, where 0 means Rejected and 1 Accepted, so callers
    // must read the index and not those two signals.
    m_ended = true;
    m_result = SelectedIndex();
    m_table.GetTimers().stop(*this, kRouteTimerId);
    QDialog::done(m_result);
}

int CPromoteDlg::execModal() {
    // If the countdown or finishModal() came first, exec() would show a dialog whose timer has
    // stopped.
    if (m_ended) {
        return m_result;
    }
    exec();
    return m_result;
}

int CPromoteDlg::finishModal(int) {
    End();
    return m_result;
}

void CPromoteDlg::onTimer(int id) {
    if (id != kRouteTimerId) {
        return;
    }
    --m_countdown;
    if (m_countdown <= 0) {
        End();
        return;
    }
    // The countdown is part of the background.
    update();
}

bool CPromoteDlg::event(QEvent* e) {
    return platform::deliverMessage(e, *this) || QDialog::event(e);
}

void CPromoteDlg::onMessage(const platform::Message& message) {
    if (message.id == CBitmapViewer::kButtonDownMessage &&
        ((message.wParam >> 16) & 0xFFFF) == static_cast<platform::WParam>(kRouteConfirmCommand)) {
        End();
    }
}

void CPromoteDlg::paintEvent(QPaintEvent*) {
    QImage back(size(), QImage::Format_ARGB32_Premultiplied);
    // WA_OpaquePaintEvent keeps Qt from clearing the window, so each paint has to cover all of it.
    back.fill(QColor(240, 240, 240));
    {
        QPainter p(&back);
        DrawTiledFrame(p, size(), platform::Resources::Bitmap(kFrameBitmap));
        p.setPen(kTextColour);
        p.drawText(QRect(10, 10, 140, 20), Qt::AlignLeft | Qt::AlignTop, QString::fromUtf8(kRouteChoiceText));
        p.drawText(QRect(150, 10, 60, 20), Qt::AlignLeft | Qt::AlignTop, CountdownText());
    }
    QPainter(this).drawImage(0, 0, back);
}

void CPromoteDlg::keyPressEvent(QKeyEvent* e) {
    switch (e->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
        End();
        return;
    default:
        QDialog::keyPressEvent(e);
    }
}

void CPromoteDlg::mousePressEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) {
        return;
    }
    m_dragging = true;
    m_lastMouse = e->globalPosition().toPoint();
}

void CPromoteDlg::mouseMoveEvent(QMouseEvent* e) {
    if (!m_dragging) {
        return;
    }
    const QPoint at = e->globalPosition().toPoint();
    // Global positions are used because local ones shift with the window. Going from (100, 100) to
    // (105, 103) moves it by (5, 3), and the new point is the base for the next step.
    move(pos() + (at - m_lastMouse));
    m_lastMouse = at;
}

void CPromoteDlg::mouseReleaseEvent(QMouseEvent*) {
    m_dragging = false;
}

} // namespace tavlero
