/*
 * Lays invisible child widgets over what the view paints, so that keyboard and screen reader can
 * reach it. The constructor places them from the view's button rectangles and the skin, then ties
 * the model's signals to Refresh, which rebuilds all four clock and player descriptions from the
 * current state. A button press takes a separate path, through the caller's callback with the
 * button's id. The view owns the widgets as their parent; PaintedParts keeps plain pointers to
 * them.
 */
#include "view/painted_parts.h"

#include "model/table_model.h"
#include "platform/gbk.h"
#include "players/player_manager.h"
#include "skin/skin_manager.h"
#include "table/keyboard_button.h"
#include "view/main_view.h"

#include <QAccessibleWidget>

namespace tavlero {

namespace {

// Returning null leaves the object to the other accessibility factories. The cast also gives null
// for widgets of other classes.
QAccessibleInterface* PartFactory(const QString&, QObject* object) {
    auto* part = dynamic_cast<PaintedPart*>(object);
    // A stand-in that is a button answers as one (its own factory).
    if (part == nullptr || KeyboardButton::Of(part) != nullptr) {
        return nullptr;
    }
    return new QAccessibleWidget(part, part->Role());
}

struct TitleButton {
    int id;
    const char* name;
    QKeySequence key;
};

} // namespace

PaintedPart::PaintedPart(QWidget* view, const QRect& rect, QAccessible::Role role, const QString& name)
    : QWidget(view), m_role(role) {
    // A static local is initialised once, so the factory is installed with the first part and not
    // again for later ones.
    static const bool installed = [] {
        QAccessible::installFactory(PartFactory);
        return true;
    }();
    (void)installed;
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    setAccessibleName(name);
    setGeometry(rect);
    // A child created after its parent is already visible stays hidden until shown explicitly.
    show();
}

void PaintedPart::SetDescription(const QString& text) {
    // Refresh sets all four descriptions on each signal, so the unchanged ones stop here.
    if (accessibleDescription() == text) {
        return;
    }
    // The toolkit tells a screen reader of the change.
    setAccessibleDescription(text);
}

PaintedParts::PaintedParts(CMainView& view, CTableModel& model, const CPlayerManager& players,
                           std::function<void(int)> press)
    : m_view(view), m_model(model), m_registry(players) {
    const CSkinManager& skin = view.Skin();
    // In the order of the title bar, left to right, then the window's own.
    const std::array<TitleButton, 7> titles{{
        {CMainView::kHall, "Lobby", QKeySequence(Qt::ALT | Qt::Key_L)},
        {CMainView::kSettings, "Settings", QKeySequence(Qt::ALT | Qt::Key_T)},
        {CMainView::kHelp, "Help", QKeySequence(Qt::Key_F1)},
        {CMainView::kExit, "Leave the table", QKeySequence(Qt::ALT | Qt::Key_X)},
        {CMainView::kAction, "Magic actions", QKeySequence(Qt::ALT | Qt::Key_A)},
        {CMainView::kMinimise, "Minimise", QKeySequence(Qt::ALT | Qt::Key_M)},
        {CMainView::kClose, "Close", QKeySequence(Qt::CTRL | Qt::Key_W)},
    }};
    for (const TitleButton& t : titles) {
        const QRect rect = view.ButtonRect(static_cast<CMainView::SysButton>(t.id));
        if (rect.isEmpty()) {
            continue;
        }
        auto* part = new PaintedPart(&view, rect, QAccessible::Button, QString::fromUtf8(t.name));
        // The id is captured by value because t refers to an array that ends with the constructor.
        new KeyboardButton(*part, part->accessibleName(), {}, t.key, [press, id = t.id] { press(id); });
        m_buttons.push_back(part);
    }
    // The union is the bounding box of both times, gap included: 50x20 rectangles at (10,10) and
    // (10,40) give 50x50 at (10,10).
    const QRect topClock = skin.toptotaltimerect.ToQRect().united(skin.toppacetimerect.ToQRect());
    const QRect bottomClock = skin.bottomtotaltimerect.ToQRect().united(skin.bottompacetimerect.ToQRect());
    m_clocks = {new PaintedPart(&view, topClock, QAccessible::StaticText, QStringLiteral("Opponent's clock")),
                new PaintedPart(&view, bottomClock, QAccessible::StaticText, QStringLiteral("Your clock"))};
    m_players = {
        new PaintedPart(&view, skin.topshowrect.ToQRect(), QAccessible::Grouping, QStringLiteral("Opponent")),
        new PaintedPart(&view, skin.bottomshowrect.ToQRect(), QAccessible::Grouping, QStringLiteral("You"))};
    // The top clock is the context object, so these connections end when it is destroyed. The
    // lambdas hold this, so the PaintedParts must stay at its address until then.
    QObject::connect(&model, &CTableModel::clocksChanged, m_clocks[0], [this] { Refresh(); });
    QObject::connect(&model, &CTableModel::moveNumbersChanged, m_clocks[0], [this] { Refresh(); });
    QObject::connect(&model, &CTableModel::sidesDealt, m_clocks[0], [this] { Refresh(); });
    QObject::connect(&model, &CTableModel::seatsChanged, m_clocks[0], [this] { Refresh(); });
    QObject::connect(&model, &CTableModel::positionChanged, m_clocks[0], [this] { Refresh(); });
    Refresh();
}

std::vector<QWidget*> PaintedParts::TitleButtons() const {
    return {m_buttons.begin(), m_buttons.end()};
}

QString PaintedParts::ClockText(const ClockPanel& clock) const {
    const GameClock& c = m_model.Clock();
    // The two-string arg fills %1 and %2 together, leaving %3 for the move number.
    QString text = QStringLiteral("%1 left, %2 for this move, move %3")
                       .arg(GameClock::FormatClock(c.RemainingTotal(clock)),
                            GameClock::FormatClock(c.RemainingMoveTime(clock)))
                       .arg(clock.moveNumber);
    if (m_model.State() == TableState::kPlaying && c.IsToMove(clock)) {
        text += QStringLiteral(", to move");
    }
    return text;
}

QString PaintedParts::PlayerText(const ClockPanel& clock, int side) const {
    const TablePerson* person = m_registry.GetSeated(static_cast<std::int16_t>(clock.seat));
    if (person == nullptr) {
        return QStringLiteral("empty seat");
    }
    // Both names are filled in one pass, so a nickname containing "%2" is not expanded.
    QString text = QStringLiteral("%1 (%2)").arg(FromGbk(person->nickname), FromGbk(person->username));
    // A negative side adds nothing; 0 reads as White and anything higher as Black, e.g. ", Black,
    // 12 pieces" for side 1.
    if (side >= 0) {
        text += QStringLiteral(", %1, %2 pieces")
                    .arg(side == 0 ? QStringLiteral("White") : QStringLiteral("Black"))
                    .arg(m_model.Diagram().CountPieces(static_cast<std::int16_t>(side)));
    }
    return text;
}

void PaintedParts::Refresh() {
    const GameClock& c = m_model.Clock();
    m_clocks[0]->SetDescription(ClockText(c.Top()));
    m_clocks[1]->SetDescription(ClockText(c.Bottom()));
    // Sides come from the view's panels, seats from the model's clocks.
    m_players[0]->SetDescription(PlayerText(c.Top(), m_view.TopPanel().side));
    m_players[1]->SetDescription(PlayerText(c.Bottom(), m_view.BottomPanel().side));
}

} // namespace tavlero
