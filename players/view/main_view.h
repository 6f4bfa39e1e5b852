#pragma once
// The content of the table window: the skin's background, title and system buttons, the two player
// panels with head pictures, turn indicator, names and clocks, and the table's panels placed where the
// skin says (board, action buttons, the advertisement page; the chat and the people list get their
// places when they come). It runs the game clock on its timer 1 and follows the server messages that
// move the panels.

#include "platform/messages.h"
#include "platform/timers.h"
#include "players/game_clock.h"
#include "table/button_panel_logic.h"

#include <QFont>
#include <QRect>
#include <QWidget>
#include <array>
#include <cstdint>
#include <memory>

namespace tavlero {

class CButtonBoardImp;
class CChnChessBoardImp;
class CMainFrame;
class CTablePortSet;
class CWebView;
class TableContext;

class CMainView final : public QWidget,
                        public platform::MessageReceiver,
                        public platform::TimerReceiver,
                        public GameClockHost,
                        public BoardCommands {
public:
    static constexpr int kBoardId = 101;
    static constexpr int kButtonPanelId = 200;
    static constexpr int kChatId = 222;
    static constexpr int kPeopleListId = 223;

    // One player panel: the top panel shows the opponent, the bottom panel the local user. The panel's
    // seat, move number and used time are its clock's (GameClock::Top/Bottom).
    struct Panel {
        std::uint32_t userId = 0;
        std::int16_t side = -1;
    };

    enum SysButton { kClose, kMinimise, kHall, kSettings, kHelp, kExit, kAction, kButtonCount };

    CMainView(TableContext& table, CTablePortSet& ports, CMainFrame& frame);
    ~CMainView() override;

    // The creation steps: settings, panels, font and button places, registration with the frame and
    // the child panels.
    void Create();

    const Panel& TopPanel() const { return m_top; }
    const Panel& BottomPanel() const { return m_bottom; }
    std::int32_t TopSeat() const { return m_clock->Top().seat; }
    std::int32_t BottomSeat() const { return m_clock->Bottom().seat; }
    GameClock& Clock() { return *m_clock; }
    bool HandshakeSeen() const { return m_handshakeSeen; }
    QRect ButtonRect(SysButton button) const { return m_rects[button]; }
    // The button image shown now: 0 normal, 1 under the mouse, 2 pressed.
    int ButtonState(SysButton button) const { return m_states[button]; }
    CChnChessBoardImp* BoardPanel() const { return m_board.get(); }
    CButtonBoardImp* ButtonPanel() const { return m_buttons.get(); }
    CWebView* AdvertPanel() const { return m_advert; }
    // The rectangle of the panel whose player is to move, or an empty one.
    QRect TurnIndicatorRect() const;

    // The commands behind the system buttons.
    void OnHall();
    void OnSettings();
    void OnHelp();
    void OnExit();

    // --- Window plumbing ---
    void onMessage(const platform::Message& message) override;
    void onTimer(int id) override;

    // --- GameClockHost ---
    void RepaintClocks() override { update(); }
    void RepaintClockToMove() override { update(); }
    void BringToForeground() override;
    void SendResult(const FourValues& result) override;

    // --- BoardCommands ---
    void StartPosition() override;
    void OpenRecordStudy() override;

protected:
    bool event(QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;

private:
    void OnServerMessage(std::uint16_t type, std::span<const std::uint8_t> body);
    // Bottom side 0 and top side 1 when the first-move seat is the local seat, else the reverse.
    void SidesFromFirstMoveSeat(std::int16_t seat);
    void ChangeMoveNumbers(std::int16_t by);
    void LayoutPanels();
    int ButtonAt(QPoint p) const;
    const QImage& ButtonImage(SysButton button) const;
    void PaintPanels(QPainter& painter);
    void PaintPanel(QPainter& painter, const ClockPanel& clock, const Panel& panel, bool top);

    TableContext& m_table;
    CTablePortSet& m_ports;
    CMainFrame& m_frame;
    std::unique_ptr<GameClock> m_clock;
    Panel m_top;
    Panel m_bottom;
    bool m_handshakeSeen = false;
    QFont m_font;
    std::array<QRect, kButtonCount> m_rects{};
    std::array<int, kButtonCount> m_states{};
    int m_pressed = -1;
    std::unique_ptr<CChnChessBoardImp> m_board;
    std::unique_ptr<CButtonBoardImp> m_buttons;
    CWebView* m_advert = nullptr; // child
    bool m_created = false;
};

} // namespace tavlero
