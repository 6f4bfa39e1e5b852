/*
 * Builds the panel's buttons from a fixed table and the skin's grid, then relays between them and
 * the panel logic. CreateButtons() has to run before there are any buttons; it fills m_buttons and
 * m_windows with the same ids, and a later call replaces both. A click arrives as a message and
 * goes to the logic as a command id, while server messages reach the logic through the model's
 * signal. The logic answers through EnableButton() and DisableAll(), which change record and
 * window together.
 */
#include "table/button_board.h"

#include "companions/bitmap_viewer.h"
#include "model/table_model.h"
#include "platform/table_context.h"
#include "protocol/connection/message_rev.h"
#include "skin/skin_manager.h"
#include "table/button_ids.h"
#include "table/keyboard_button.h"

#include <QPainter>
#include <algorithm>

namespace tavlero {

namespace {

// The mode a button is created in, judged by OfflineReview. Swap and Load share position 1, which
// works because no mode creates both.
enum class Exists { Always, Online, Offline };

struct ButtonSpec {
    int id;
    const char* text;
    int position;
    Exists exists;
    const char* shortcut; // also in the tooltip
};

// In the order they are created.
constexpr std::array<ButtonSpec, 9> kButtonTable{{
    {button::kSwap, "交换", 1, Exists::Online, "Alt+W"},
    {button::kLoad, "载入", 1, Exists::Offline, "Alt+O"},
    {button::kStart, "开始", 0, Exists::Always, "Alt+S"},
    {button::kTakeBack, "悔棋", 2, Exists::Always, "Alt+B"},
    {button::kResign, "认输", 3, Exists::Always, "Alt+R"},
    {button::kDraw, "和棋", 4, Exists::Always, "Alt+D"},
    {button::kRecord, "棋谱", 5, Exists::Always, "Alt+G"},
    {button::kSave, "保存", 6, Exists::Always, "Alt+V"},
    {button::kGuess, "竞猜", 7, Exists::Online, "Alt+Q"},
}};

// Skin values come from a file anyone can edit: a grid needs at least one column and one row, and no
// size is negative.
int AtLeast(std::int32_t value, int least) {
    return std::max<std::int32_t>(value, least);
}

} // namespace

// The logic is given *this while m_buttons and m_windows, declared after it, are not constructed
// yet, so its constructor may only store the ports.
CButtonBoard::CButtonBoard(TableContext& table, CTableModel& model, ButtonBoardPorts ports, QWidget* parent)
    : QWidget(parent), m_table(table), m_skin(ports.skin), m_shared(ports.buttons),
      m_logic(table, model.Diagram(), model.PendingResume(),
              ButtonPanelPorts{*this, ports.board, ports.seats, ports.outgoing, ports.table, ports.dialogs,
                               std::move(ports.loadRecord)}) {
    m_font.setFamily(QStringLiteral("宋体"));
    m_font.setPixelSize(12);
    m_font.setWeight(QFont::Medium);
    setFont(m_font);
    QObject::connect(&model, &CTableModel::serverMessage, this,
                     [this](const CMessageRev& message) { m_logic.OnServerMessage(message.Record()); });
}

// Defined here because the header only forward-declares CBitmapViewer, and destroying the
// unique_ptrs needs the full type.
CButtonBoard::~CButtonBoard() = default;

void CButtonBoard::ReadGrid(const CSkinManager& skin) {
    m_interval = QSize(AtLeast(skin.buttonintervalsize.cx, 0), AtLeast(skin.buttonintervalsize.cy, 0));
    m_buttonSize = QSize(AtLeast(skin.buttonsize.cx, 0), AtLeast(skin.buttonsize.cy, 0));
    m_columns = AtLeast(skin.buttoncol, 1);
    m_rows = AtLeast(skin.buttonrow, 1);
    const QRect under = skin.buttonboardrect.ToQRect();
    // copy() makes a deep copy, so a change to the skin's bitmap shows only after the next
    // CreateButtons(). Without a bitmap or an area the image is null and the panel shows the
    // palette colour.
    m_background = skin.m_bmpBack.isNull() || under.isEmpty() ? QImage() : skin.m_bmpBack.copy(under);
}

QSize CButtonBoard::PanelSize() const {
    // The interval runs from one button's edge to the same edge of the next, so it includes the
    // button. Three columns with interval 60 and width 50 give 2 x 60 + 50 = 170.
    return {(m_columns - 1) * m_interval.width() + m_buttonSize.width(),
            (m_rows - 1) * m_interval.height() + m_buttonSize.height()};
}

QRect CButtonBoard::ButtonRect(int position) const {
    // Cells are numbered row by row from 0: with three columns, position 5 is column 2, row 1.
    // ReadGrid() keeps m_columns at 1 or more, so this never divides by zero.
    const int column = position % m_columns;
    const int row = position / m_columns;
    return QRect(QPoint(column * m_interval.width(), row * m_interval.height()), m_buttonSize);
}

void CButtonBoard::CreateButtons() {
    ReadGrid(m_skin);
    m_windows.clear();
    m_buttons.clear();
    const bool offline = m_table.OfflineReview;
    for (const ButtonSpec& spec : kButtonTable) {
        // Offline this skips Swap and Guess, online only Load.
        if ((spec.exists == Exists::Online && offline) || (spec.exists == Exists::Offline && !offline)) {
            continue;
        }
        GButton b;
        b.id = spec.id;
        b.text = b.text2 = QString::fromUtf8(spec.text);
        b.position = spec.position;
        auto window = std::make_unique<CBitmapViewer>(m_shared);
        window->SetImageKind(CBitmapViewer::kBitmaps);
        for (int bitmap : b.bitmaps) {
            window->AddFrame(bitmap);
        }
        // A disabled button shows its normal look under a grey caption.
        window->SetDisabledImage(b.bitmaps[0]);
        // Normal, under the mouse, pressed in: three looks, not an animation.
        window->SetAnimated(false);
        window->SetCaption(b.text);
        window->SetButtonId(b.id);
        window->Create(this, ButtonRect(b.position), b.id);
        MakeKeyboardBitmapButton(*window, b.text, b.text, QKeySequence(QString::fromLatin1(spec.shortcut)));
        m_windows[b.id] = std::move(window);
        m_buttons[b.id] = b;
    }
    // Has to follow the loop, because EnableButton() ignores ids that have no button yet.
    m_logic.InitialState();
    for (const auto& [id, b] : m_buttons) {
        m_windows[id]->setGeometry(ButtonRect(b.position));
    }
    resize(PanelSize());
    update();
}

void CButtonBoard::EnableButton(int id, bool enabled) {
    const auto it = m_buttons.find(id);
    // The logic enables ids without asking whether the current mode has them, such as Swap
    // offline; those end here.
    if (it == m_buttons.end()) {
        return;
    }
    it->second.enabled = enabled;
    CBitmapViewer& window = *m_windows.at(id);
    window.SetEnabled(enabled);
    window.update();
}

void CButtonBoard::DisableAll() {
    for (const auto& [id, b] : m_buttons) {
        EnableButton(id, false);
    }
}

CBitmapViewer* CButtonBoard::ButtonWindow(int id) const {
    const auto it = m_windows.find(id);
    return it == m_windows.end() ? nullptr : it->second.get();
}

bool CButtonBoard::IsButtonEnabled(int id) const {
    const auto it = m_buttons.find(id);
    return it != m_buttons.end() && it->second.enabled;
}

bool CButtonBoard::event(QEvent* e) {
    return platform::deliverMessage(e, *this) || QWidget::event(e);
}

void CButtonBoard::onMessage(const platform::Message& message) {
    if (message.id == CBitmapViewer::kButtonUpMessage) {
        m_logic.OnCommand(static_cast<int>(message.wParam));
    }
}

void CButtonBoard::paintEvent(QPaintEvent*) {
    // Drawn off screen first, so the buttons never show over a half-drawn background.
    QImage buffer(size(), QImage::Format_RGB32);
    // A new QImage has uninitialised pixels, and the background may be missing or smaller than the
    // panel.
    buffer.fill(palette().window().color());
    {
        QPainter p(&buffer);
        if (!m_background.isNull()) {
            p.drawImage(0, 0, m_background);
        }
    }
    QPainter(this).drawImage(0, 0, buffer);
}

} // namespace tavlero
