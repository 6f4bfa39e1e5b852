/*
 * Gives a painted widget keyboard and screen-reader use from outside, through a helper object that
 * is the widget's child. The helper stores a pointer to itself in a property of the widget, by
 * which Of and the accessibility factory recognise it. Keys caught by the event filter, the window
 * shortcut and the screen reader's press action all end in Press, which runs the callback given at
 * construction. For a bitmap button that callback sends a mouse click to its centre, so the
 * button's own handling stays in charge.
 */
#include "table/keyboard_button.h"

#include "companions/bitmap_viewer.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointingDevice>
#include <QShortcut>
#include <QWidget>

namespace tavlero {

namespace {

constexpr const char* kHelperProperty = "tavleroKeyboardButton";

// The frame drawn over a focused button; it takes no mouse input and paints nothing else.
class FocusFrame final : public QWidget {
public:
    // Starts hidden and covers the whole button; the helper's event filter shows, hides and
    // resizes it.
    explicit FocusFrame(QWidget* button) : QWidget(button) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setFocusPolicy(Qt::NoFocus);
        resize(button->size());
        hide();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setPen(QPen(QColor(255, 220, 0), 2, Qt::DotLine));
        // The inset keeps the 2 pixel pen inside the widget, where the outer half of the line
        // would otherwise be cut off.
        painter.drawRect(rect().adjusted(1, 1, -2, -2));
    }
};

class ButtonAccessible final : public QAccessibleWidget {
public:
    explicit ButtonAccessible(QWidget* w) : QAccessibleWidget(w, QAccessible::Button) {}
    QStringList actionNames() const override {
        return QStringList{pressAction()} + QAccessibleWidget::actionNames();
    }
    void doAction(const QString& action) override {
        if (action == pressAction()) {
            // The helper is looked up at each action instead of being stored, so the interface
            // holds no pointer of its own to it.
            if (const KeyboardButton* helper = KeyboardButton::Of(widget())) {
                helper->Press();
            }
            return;
        }
        QAccessibleWidget::doAction(action);
    }
};

QAccessibleInterface* ButtonFactory(const QString&, QObject* object) {
    auto* widget = qobject_cast<QWidget*>(object);
    // Returning null for other widgets leaves them to the toolkit's remaining factories and their
    // usual interface.
    if (widget != nullptr && KeyboardButton::Of(widget) != nullptr) {
        return new ButtonAccessible(widget);
    }
    return nullptr;
}

void InstallButtonAccessibility() {
    // The static initialiser runs once, so the factory is registered a single time however many
    // buttons are made.
    static const bool installed = [] {
        QAccessible::installFactory(ButtonFactory);
        return true;
    }();
    (void)installed;
}

} // namespace

KeyboardButton::KeyboardButton(QWidget& button, const QString& name, const QString& tooltip,
                               const QKeySequence& shortcut, std::function<void()> press)
    : QObject(&button), m_button(button), m_shortcut(shortcut), m_press(std::move(press)) {
    // Set before the toolkit first asks for the button's interface, so the factory knows it.
    button.setProperty(kHelperProperty, QVariant::fromValue(static_cast<QObject*>(this)));
    InstallButtonAccessibility();
    button.setFocusPolicy(Qt::StrongFocus);
    button.setAccessibleName(name);
    const QString described = TooltipWithShortcut(tooltip.isEmpty() ? name : tooltip, shortcut);
    button.setAccessibleDescription(described);
    button.setToolTip(described);
    button.installEventFilter(this);
    m_frame = new FocusFrame(&button);
    // The shortcut object belongs to the button and disappears with it. It works while the
    // button's window is active, whichever widget there has the focus.
    if (!shortcut.isEmpty()) {
        auto* key = new QShortcut(shortcut, &button);
        key->setContext(Qt::WindowShortcut);
        QObject::connect(key, &QShortcut::activated, this, [this] { Press(); });
    }
}

// A widget without the property yields a null object and so a null result. The cast is unchecked,
// so nothing but the constructor may set this property.
KeyboardButton* KeyboardButton::Of(const QObject* widget) {
    return widget == nullptr
               ? nullptr
               : static_cast<KeyboardButton*>(widget->property(kHelperProperty).value<QObject*>());
}

bool KeyboardButton::eventFilter(QObject* watched, QEvent* event) {
    if (watched != &m_button) {
        return false;
    }
    switch (event->type()) {
    case QEvent::KeyPress: {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Taking the key here keeps it from the button and from its parents. Other keys go on, so
        // Tab still moves the focus.
        if (key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter) {
            Press();
            return true;
        }
        return false;
    }
    case QEvent::FocusIn:
        // The frame is raised each time, since children added to the button later would lie above
        // it. Focus events are passed on so that the button sees them too.
        m_frame->resize(m_button.size());
        m_frame->show();
        m_frame->raise();
        return false;
    case QEvent::FocusOut:
        m_frame->hide();
        return false;
    case QEvent::Resize:
        m_frame->resize(m_button.size());
        return false;
    default:
        return false;
    }
}

QString TooltipWithShortcut(const QString& tooltip, const QKeySequence& shortcut) {
    if (shortcut.isEmpty()) {
        return tooltip;
    }
    return QStringLiteral("%1 (%2)").arg(tooltip, shortcut.toString(QKeySequence::NativeText));
}

void ClickCentre(QWidget& widget) {
    // A device of its own for the two events: the toolkit's fallback would be made on the fly.
    const QPointingDevice device(QStringLiteral("keyboard click"), 4712, QInputDevice::DeviceType::Mouse,
                                 QPointingDevice::PointerType::Generic, QInputDevice::Capability::Position, 1,
                                 3);
    const QPointF centre = QRectF(widget.rect()).center();
    const QPointF global = widget.mapToGlobal(centre);
    QMouseEvent press(QEvent::MouseButtonPress, centre, global, Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier, &device);
    // Both events are delivered before the function returns, so the widget must still exist after
    // the press to receive the release.
    QApplication::sendEvent(&widget, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, centre, global, Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier, &device);
    QApplication::sendEvent(&widget, &release);
}

KeyboardButton* MakeKeyboardBitmapButton(CBitmapViewer& button, const QString& name, const QString& tooltip,
                                         const QKeySequence& shortcut) {
    // Capturing the button by reference holds because the helper is its child and cannot outlive
    // it. The constructor also writes the tooltip with the shortcut, which is read back below.
    auto* helper = new KeyboardButton(button, name, tooltip, shortcut, [&button] { ClickCentre(button); });
    // The bitmap button shows only a tooltip it was given itself.
    button.SetTooltip(button.toolTip());
    return helper;
}

} // namespace tavlero
