/*
 * Paints the advertisement's address as a link and, for a web page, lays the web module's panel
 * over it. The first paint with such an address queues LoadPage, which fetches the maker function
 * from the module and keeps the panel in m_page. If either is null, the painted link remains and a
 * click opens the address. Clicks here and links leaving the panel both go through the same
 * ShellOpen.
 */
#include "companions/web_view.h"

#include "companions/shell_open.h"
#include "platform/module_entry.h"

#include <QMouseEvent>
#include <QPainter>
#include <functional>

namespace tavlero {

namespace {

using MakeWebPanel = QWidget* (*)(QWidget* parent, const QUrl& page,
                                  std::function<void(const QUrl&)> openOutside);

} // namespace

CWebView::CWebView(QWidget* parent, ShellOpen& shell, QString modulePath)
    : QWidget(parent), m_shell(shell), m_modulePath(std::move(modulePath)) {
    setObjectName(QStringLiteral("12234"));
    setCursor(Qt::PointingHandCursor);
}

QString CWebView::ModuleBesideProgram() {
    return platform::ModuleBesideProgram(QStringLiteral("tavlero-web.so"));
}

// The numbers are filled into the query part before it is joined on, so percent signs in base stay
// untouched. Types 3 and 1 with room 20 append ?type=3&subtype=1&roomid=20.
QString CWebView::AdvertisementAddress(const QString& base, int gameType, int subtype, int room) {
    return base + QStringLiteral("?type=%1&subtype=%2&roomid=%3").arg(gameType).arg(subtype).arg(room);
}

void CWebView::Navigate(const QString& address) {
    m_address = address;
    setToolTip(address);
    update();
}

bool CWebView::OpenPage() {
    if (m_address.isEmpty()) {
        return false;
    }
    return m_shell.Open(QUrl(m_address));
}

void CWebView::LoadPage() {
    const QUrl page(m_address);
    const auto make = reinterpret_cast<MakeWebPanel>(platform::ModuleEntry(
        m_module, m_modulePath, "tavlero_make_web_panel", "the advertisement shows as a link"));
    if (make == nullptr) {
        return;
    }
    m_page = make(this, page, [this](const QUrl& url) { m_shell.Open(url); });
    if (m_page == nullptr) {
        return;
    }
    m_page->setGeometry(rect());
    // A child created after its parent is visible stays hidden until it is shown.
    m_page->show();
}

void CWebView::resizeEvent(QResizeEvent*) {
    if (m_page != nullptr) {
        m_page->setGeometry(rect());
    }
}

void CWebView::mouseReleaseEvent(QMouseEvent* event) {
    // Letting go outside the widget cancels the click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        OpenPage();
    }
}

void CWebView::paintEvent(QPaintEvent*) {
    // The flag is set before the call is queued, so further paints do not ask again, even after a
    // failed load. Queuing lets this paint finish before a child widget is made.
    if (!m_pageAsked && ShellOpen::IsWebPage(QUrl(m_address))) {
        m_pageAsked = true;
        QMetaObject::invokeMethod(
            this, [this] { LoadPage(); }, Qt::QueuedConnection);
    }
    QPainter p(this);
    p.fillRect(rect(), QColor(246, 238, 222));
    p.setPen(QColor(196, 176, 146));
    // A one-pixel outline reaches one pixel beyond the given size, so the rectangle is shrunk to
    // keep the right and bottom edges inside the widget.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
    if (m_address.isEmpty()) {
        return;
    }
    QFont font = p.font();
    font.setPixelSize(12);
    font.setUnderline(true);
    p.setFont(font);
    p.setPen(QColor(28, 84, 168));
    const QRect box = rect().adjusted(8, 0, -8, 0);
    // Eliding in the middle keeps both the host and the end of the query readable.
    p.drawText(box, Qt::AlignVCenter | Qt::AlignLeft,
               p.fontMetrics().elidedText(m_address, Qt::ElideMiddle, box.width()));
}

} // namespace tavlero
