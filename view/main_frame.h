#pragma once
// The table window: a frameless top-level window shaped as a rectangle with elliptic corners, sized by
// the skin, on top of other windows when the settings say so, that holds the main view as its only
// child and owns the connection logic of the table. Closing it goes through the connection's close
// rules; a request posted to it (CloseTable) arrives as WM_CLOSE.

#include "platform/messages.h"
#include "protocol/connection/frame_connection.h"

#include <QPoint>
#include <QWidget>
#include <functional>
#include <memory>

namespace tavlero {

class CMainView;
class CSkinManager;
class CSocketControl;
class CTableGraph;
struct TableSettings;
struct ViewServices;
class CTableModel;
class CTablePortSet;
class TableContext;
class TablePeople;

class CMainFrame final : public QWidget, public platform::MessageReceiver {
public:
    static constexpr int kViewId = 332;

    // The graph (model, ports, the table's objects), the control and the people outlive the frame; the
    // ports' frame host serves as its host.
    CMainFrame(TableContext& table, CTableGraph& graph, CSocketControl& control, const TablePeople& people,
               const ViewServices& services);
    ~CMainFrame() override;

    CFrameConnection& Connection() { return m_connection; }
    CTableModel& Model() { return m_model; }
    CMainView* View() const { return m_view; }
    // Runs once the window has closed for good.
    void SetClosedHandler(std::function<void()> closed) { m_closed = std::move(closed); }
    bool ClosedForGood() const { return m_closedForGood; }

    // The view passes on what happens on its background, as on a caption.
    void CaptionPressed(QPoint globalPos);
    void CaptionMoved(QPoint globalPos);
    void CaptionReleased();
    void CaptionDoubleClicked();
    // The system commands of the close and minimise buttons.
    void SystemClose();
    void SystemMinimise();

    // Size limits and position from the skin, the window region; applied at creation and kept on every
    // size change.
    void ApplySkinGeometry();
    // The window's on-top state from the settings.
    void ApplyShowOnTop();

    void onMessage(const platform::Message& message) override;

protected:
    bool event(QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    CTableModel& m_model;
    CTablePortSet& m_ports;
    TableSettings& m_settings;
    const CSkinManager& m_skin;
    CFrameConnection m_connection;
    CMainView* m_view = nullptr; // child
    std::function<void()> m_closed;
    bool m_closing = false;
    bool m_closedForGood = false;
    bool m_dragging = false;
    QPoint m_dragOffset;
};

// The rectangle with elliptic corners of the window region.
QRegion RoundedRegion(QSize size, QSize corner);

} // namespace tavlero
