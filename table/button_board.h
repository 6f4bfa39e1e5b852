#pragma once
// The row of action buttons beside the board: one bitmap button per command, placed on the skin's grid
// over the part of the table background that lies under the panel. What the buttons do and when they
// are enabled is the panel logic's business; this window draws them, passes their clicks on and mirrors
// the logic's enabling on the button windows.

#include "platform/messages.h"
#include "table/button_panel_logic.h"

#include <QFont>
#include <QImage>
#include <QSize>
#include <QWidget>
#include <array>
#include <map>
#include <memory>

namespace tavlero {

class CBitmapButtonShared;
class CBitmapViewer;
class CSkinManager;
class CTableModel;
class TableContext;

// What the panel needs of the table besides its own buttons.
struct ButtonBoardPorts {
    BoardCommands& board;
    const SeatsPort& seats;
    OutgoingPort& outgoing;
    TablePort& table;
    DialogsPort& dialogs;
    const CSkinManager& skin; // the panel's grid
    CBitmapButtonShared& buttons;
    RecordLoader loadRecord;
};

class CButtonBoard final : public QWidget, public platform::MessageReceiver, public ButtonSwitches {
public:
    // One button as the panel keeps it.
    struct GButton {
        int id = 0;
        QString text;
        QString text2;
        bool enabled = false;
        std::array<int, 3> bitmaps{207, 208, 209}; // normal, under the mouse, pressed
        int position = -1;
    };

    // The panel observes the model's server messages (after the model acted on them).
    CButtonBoard(TableContext& table, CTableModel& model, ButtonBoardPorts ports, QWidget* parent = nullptr);
    ~CButtonBoard() override;

    // Reads the grid from the skin, destroys the old buttons and creates the ones of the current mode,
    // all disabled but what offline review starts with, at their places.
    void CreateButtons();
    // ((columns - 1) x interval + button) in both directions.
    QSize PanelSize() const;

    // --- ButtonSwitches ---
    void EnableButton(int id, bool enabled) override;
    void DisableAll() override;
    void RepaintPanel() override { update(); }

    const std::map<int, GButton>& Buttons() const { return m_buttons; }
    CBitmapViewer* ButtonWindow(int id) const;
    bool IsButtonEnabled(int id) const;
    ButtonPanelLogic& Logic() { return m_logic; }
    const QFont& PanelFont() const { return m_font; }

    void onMessage(const platform::Message& message) override;

protected:
    bool event(QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

private:
    void ReadGrid(const CSkinManager& skin);
    QRect ButtonRect(int position) const;

    TableContext& m_table;
    const CSkinManager& m_skin;
    CBitmapButtonShared& m_shared;
    ButtonPanelLogic m_logic;
    std::map<int, GButton> m_buttons;
    std::map<int, std::unique_ptr<CBitmapViewer>> m_windows;
    QSize m_interval;
    QSize m_buttonSize;
    int m_columns = 1;
    int m_rows = 1;
    QFont m_font;
    // The table background under the panel, cut out once per layout.
    QImage m_background;
};

} // namespace tavlero
