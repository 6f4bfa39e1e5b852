#include "view/main_frame.h"

#include "model/table_model.h"
#include "view/main_view.h"
#include "protocol/connection/message_rev.h"
#include "skin/settings.h"
#include "skin/dialog/settings_dialog.h"
#include "skin/skin_manager.h"
#include "table/ports/table_graph.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QPainterPath>
#include <QRegion>
#include <QScreen>
#include <QWindow>

namespace tavlero {

QRegion RoundedRegion(QSize size, QSize corner) {
    QPainterPath path;
    path.addRoundedRect(QRectF(0, 0, size.width(), size.height()), corner.width() / 2.0,
                        corner.height() / 2.0);
    return QRegion(path.toFillPolygon().toPolygon());
}

CMainFrame::CMainFrame(TableContext& table, CTableGraph& graph, CSocketControl& control,
                       const TablePeople& people, const ViewServices& services)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint), m_model(graph.Model()),
      m_ports(graph.Ports()), m_settings(graph.Objects().settings), m_skin(services.skin),
      m_connection(table, graph.Objects().protocol, control, graph.Objects().outgoing, people,
                   m_ports.Host()) {
    // The people's records go to the registry's feed, the game's to the model, the chat's to the chat view
    // (registered when it is made); the windows observe the feed and the model.
    m_connection.RegisterWindow(&graph.People(), kPeopleRecords);
    m_connection.RegisterWindow(&m_model, kGameRecords);
    m_connection.SetLinkEvents(&m_model);
    setWindowTitle(QStringLiteral("国际跳棋"));
    setAttribute(Qt::WA_NoSystemBackground);
    m_connection.SetFrameWindow(this);
    m_ports.SetCloseTable([this] { m_connection.CloseTable(); });
    // The window is made topmost before it is first shown, so the saved setting is read here already;
    // the view reads the file again when it is created, which changes nothing.
    LoadSettings(m_settings, SettingsPlaces::Current());
    ApplyShowOnTop();
    m_view = new CMainView(table, graph, *this, services);
    ApplySkinGeometry();
}

CMainFrame::~CMainFrame() {
    m_ports.SetCloseTable(nullptr);
    // The view and its panels go while the connection they registered with is still here.
    delete m_view;
}

void CMainFrame::ApplyShowOnTop() {
    const bool onTop = m_settings.showontop != 0;
    setWindowFlag(Qt::WindowStaysOnTopHint, onTop);
}

void CMainFrame::ApplySkinGeometry() {
    const CSkinManager& skin = m_skin;
    // This window has no caption, so the visible table is the whole window; its width keeps the one
    // pixel the skin's size gives over.
    QSize size(std::max(1, skin.size.cx - 1), std::max(1, skin.size.cy));
    if (skin.size.cx <= 0 || skin.size.cy <= 0) {
        size = QSize(1000, 700);
    }
    setFixedSize(size);
    if (m_view != nullptr) {
        m_view->setGeometry(rect());
    }
    setMask(RoundedRegion(size, skin.rectangle.ToQSize()));
}

void CMainFrame::resizeEvent(QResizeEvent*) {
    if (m_view != nullptr) {
        m_view->setGeometry(rect());
    }
    setMask(RoundedRegion(size(), m_skin.rectangle.ToQSize()));
}

bool CMainFrame::event(QEvent* e) {
    return platform::deliverMessage(e, *this) || QWidget::event(e);
}

void CMainFrame::onMessage(const platform::Message& message) {
    if (message.id == platform::WM_CLOSE) {
        close();
    }
}

void CMainFrame::closeEvent(QCloseEvent* e) {
    if (m_closedForGood) {
        e->accept();
        return;
    }
    if (!m_connection.OnCloseRequest()) {
        e->ignore();
        return;
    }
    m_closedForGood = true;
    e->accept();
    if (m_closed) {
        m_closed();
    }
}

void CMainFrame::CaptionPressed(QPoint globalPos) {
    // The window system moves the window where it can (a frameless window cannot place itself under
    // Wayland); the window follows the mouse by itself only where it cannot.
    if (QWindow* handle = windowHandle(); handle != nullptr && handle->startSystemMove()) {
        m_dragging = false;
        return;
    }
    m_dragging = true;
    m_dragOffset = globalPos - frameGeometry().topLeft();
}

void CMainFrame::CaptionMoved(QPoint globalPos) {
    if (m_dragging) {
        move(globalPos - m_dragOffset);
    }
}

void CMainFrame::CaptionReleased() {
    m_dragging = false;
}

void CMainFrame::CaptionDoubleClicked() {
    // The window is always at its one size: a double click on its background changes nothing.
}

void CMainFrame::SystemClose() {
    close();
}

void CMainFrame::SystemMinimise() {
    showMinimized();
}

} // namespace tavlero
