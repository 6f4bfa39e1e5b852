#pragma once
// Stand-ins for the parts of the table that the view paints itself: the title buttons, the two clocks
// and the two player panels. Each is a child widget over its painted rectangle that paints nothing and
// takes no mouse input, so the picture and the mouse stay the view's; it gives the keyboard (the title
// buttons) and a screen reader (all of them) something to reach, with a name and a description kept up
// to date from the model.

#include <QAccessible>
#include <QWidget>
#include <array>
#include <functional>

namespace tavlero {

class CMainView;
class CPlayerManager;
class CTableModel;
struct ClockPanel;

class PaintedPart final : public QWidget {
public:
    PaintedPart(QWidget* view, const QRect& rect, QAccessible::Role role, const QString& name);
    QAccessible::Role Role() const { return m_role; }
    // A changed description is told to a screen reader.
    void SetDescription(const QString& text);

private:
    QAccessible::Role m_role;
};

class PaintedParts {
public:
    // The title buttons press through `press` with the view's button number.
    PaintedParts(CMainView& view, CTableModel& model, const CPlayerManager& players,
                 std::function<void(int)> press);

    // The focusable stand-ins in the order Tab should take them.
    std::vector<QWidget*> TitleButtons() const;
    PaintedPart& TopClock() const { return *m_clocks[0]; }
    PaintedPart& BottomClock() const { return *m_clocks[1]; }
    PaintedPart& TopPlayer() const { return *m_players[0]; }
    PaintedPart& BottomPlayer() const { return *m_players[1]; }
    // The descriptions from the clocks, the seats and the position as they are now.
    void Refresh();

private:
    QString ClockText(const ClockPanel& clock) const;
    QString PlayerText(const ClockPanel& clock, int side) const;

    CMainView& m_view;
    CTableModel& m_model;
    const CPlayerManager& m_registry;
    std::vector<PaintedPart*> m_buttons;     // children of the view
    std::array<PaintedPart*, 2> m_clocks{};  // top, bottom
    std::array<PaintedPart*, 2> m_players{}; // top, bottom
};

} // namespace tavlero
