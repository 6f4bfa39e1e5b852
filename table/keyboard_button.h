#pragma once
// Makes a painted button usable without a mouse: Tab reaches it and a frame shows the focus, Space or
// Enter press it, a shortcut on its window presses it from anywhere there (the tooltip names the key),
// and a screen reader finds it as a push button with a name, a description and a press action.
//
// The button keeps its own input: a press goes through the same path as the mouse's (for a bitmap
// button, a click at its centre), so a disabled button stays disabled for the keyboard as well.

#include <QKeySequence>
#include <QObject>
#include <QString>
#include <functional>

class QWidget;

namespace tavlero {

class CBitmapViewer;

class KeyboardButton final : public QObject {
public:
    // The button owns the helper. An empty shortcut gives the button none.
    KeyboardButton(QWidget& button, const QString& name, const QString& tooltip, const QKeySequence& shortcut,
                   std::function<void()> press);

    void Press() const { m_press(); }
    QKeySequence Shortcut() const { return m_shortcut; }
    // The helper of a widget made keyboard-usable; null for any other.
    static KeyboardButton* Of(const QObject* widget);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget& m_button;
    QKeySequence m_shortcut;
    std::function<void()> m_press;
    QWidget* m_frame = nullptr;
};

// A tooltip with its shortcut: "Draw offer (Alt+D)".
QString TooltipWithShortcut(const QString& tooltip, const QKeySequence& shortcut);

// A left click at the centre of a widget, as the mouse gives it: how a bitmap button is pressed.
void ClickCentre(QWidget& widget);

// Keyboard and screen-reader use of a bitmap button; its tooltip (with the shortcut) is shown.
KeyboardButton* MakeKeyboardBitmapButton(CBitmapViewer& button, const QString& name, const QString& tooltip,
                                         const QKeySequence& shortcut);

} // namespace tavlero
