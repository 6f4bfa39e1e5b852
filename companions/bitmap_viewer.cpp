/*
 * Runs a picture button: mouse events and timer ticks choose a frame number, and paintEvent()
 * draws that frame with the caption over or below it. Frames are numbered from 0 in the order they
 * are added: 0 is the resting look, 1 the hovered one and 2 the pressed one of a button that is
 * not animated. SetFrame() is the common way to change the picture and asks for the repaint. The
 * animation timer comes from the current table, while the tick count that paces hovered buttons is
 * shared through m_shared. A free-running button skips both the mouse handling and the shared
 * count.
 */
#include "companions/bitmap_viewer.h"

#include "companions/bitmap_button_shared.h"
#include "platform/gbk.h"
#include "platform/media/resources.h"
#include "platform/messages.h"
#include "platform/table_context.h"
#include "skin/classic_font.h"
#include "skin/settings.h"
#include "skin/skin_draw.h"

#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

namespace tavlero {
namespace {

constexpr int kIconSize = 32;
constexpr int kCaptionCharWidth = 6; // pixels per byte of the caption

// May be null when the table offers no timers; starting and stopping then do nothing.
platform::Timers* TableTimers() {
    return CurrentTable().Services().timers;
}

} // namespace

CBitmapViewer::CBitmapViewer(CBitmapButtonShared& shared, QWidget* parent)
    : QWidget(parent), m_shared(shared) {
    m_font = TableTextFont();
    // Without tracking, Qt reports moves only while a button is held, and the hover look would
    // never start.
    setMouseTracking(true);
    setCursor(Qt::ArrowCursor);
    // Tooltips show for inactive windows too.
    setAttribute(Qt::WA_AlwaysShowToolTips);
}

CBitmapViewer::~CBitmapViewer() {
    // The timer service holds this object as a receiver, so the timer is stopped before the object
    // goes.
    StopAnimation();
}

bool CBitmapViewer::Create(QWidget* parent, const QRect& rect, int controlId, bool visible) {
    // setParent() hides a widget, so the visibility has to be set after it.
    setParent(parent);
    setGeometry(rect);
    setWindowTitle(QString());
    m_controlId = controlId;
    setVisible(visible);
    return true;
}

CBitmapViewer::Image CBitmapViewer::Load(int resourceId) const {
    // The image kind is read at load time, so it must be set before frames are added by resource
    // id. A resource that is not found gives an empty image, which still takes up a frame number.
    if (m_imageKind == kBitmaps) {
        QImage bitmap = platform::Resources::Bitmap(resourceId);
        return bitmap.isNull() ? Image() : Image(bitmap);
    }
    QIcon icon = platform::Resources::Icon(resourceId);
    return icon.isNull() ? Image() : Image(icon);
}

void CBitmapViewer::AddFrame(int resourceId) {
    // The current size is the next free key, which keeps the numbers without gaps; the modulo
    // steps in onTimer() rely on that.
    m_frames[std::int16_t(m_frames.size())] = Load(resourceId);
}

void CBitmapViewer::AddFrame(const QImage& bitmap) {
    m_frames[std::int16_t(m_frames.size())] = Image(bitmap);
}

void CBitmapViewer::AddFrame(const QIcon& icon) {
    m_frames[std::int16_t(m_frames.size())] = Image(icon);
}

void CBitmapViewer::SetDisabledImage(int resourceId) {
    m_disabledImage = Load(resourceId);
}

void CBitmapViewer::SetCaption(const QString& caption) {
    m_caption = caption;
    update();
}

void CBitmapViewer::SetTooltip(const QString& text) {
    m_tooltip = text;
    m_hasTooltip = true;
    setToolTip(text);
}

void CBitmapViewer::SetEnabled(bool enabled) {
    m_enabled = enabled;
    update();
}

void CBitmapViewer::SetFreeRunning(bool on) {
    m_freeRunning = on;
    if (on) {
        StartAnimation();
    } else {
        StopAnimation();
    }
    update();
}

void CBitmapViewer::SetBackgroundColor(Colour c) {
    m_backgroundColour = c;
    m_backgroundFill = true;
    update();
}

void CBitmapViewer::SetFrame(int frame) {
    m_currentFrame = static_cast<std::int16_t>(frame);
    update();
}

void CBitmapViewer::StartAnimation() {
    if (platform::Timers* timers = TableTimers()) {
        timers->start(*this, kAnimationTimer, m_timerInterval);
    }
}

void CBitmapViewer::StopAnimation() {
    if (platform::Timers* timers = TableTimers()) {
        timers->stop(*this, kAnimationTimer);
    }
}

void CBitmapViewer::onTimer(int id) {
    if (id != kAnimationTimer || m_frames.empty()) {
        return;
    }
    const int count = int(m_frames.size());
    if (m_freeRunning) {
        SetFrame((m_currentFrame + 1) % count);
        return;
    }
    // Tick() stands first so that the shared count moves even for a button that is not animated.
    // One running button at the default 250 ms turns every third tick, about every 750 ms; several
    // running together advance the count faster. After the last frame the modulo leads back to 0.
    if (m_shared.Tick() && m_animated) {
        SetFrame((m_currentFrame + 1) % count);
    }
}

bool CBitmapViewer::event(QEvent* e) {
    // With the relay off the control shows no tooltip.
    if (e->type() == QEvent::ToolTip && (!m_tooltipRelay || !m_hasTooltip)) {
        e->ignore();
        // Returning true marks the event as handled, which keeps QWidget from showing the tooltip.
        return true;
    }
    return QWidget::event(e);
}

void CBitmapViewer::mouseMoveEvent(QMouseEvent* e) {
    QWidget::mouseMoveEvent(e);
    // The first move inside counts as the entry; m_mouseInside keeps later moves from repeating
    // the sound and resetting the frame.
    if (m_freeRunning || m_mouseInside) {
        return;
    }
    // m_mouseInside stays false here, so a button enabled under a resting pointer gets its hover
    // look at the next move.
    if (!m_enabled) {
        SetFrame(0);
        return;
    }
    m_mouseInside = true;
    PlayTableSound(m_shared.Settings(), 502);
    // Frame 1 when there is one: 1 % 3 is 1, while 1 % 1 falls back to frame 0. The empty case is
    // split off because a modulo by 0 is undefined.
    SetFrame(m_frames.empty() ? 0 : 1 % int(m_frames.size()));
    if (m_animated) {
        StartAnimation();
    }
}

void CBitmapViewer::leaveEvent(QEvent* e) {
    QWidget::leaveEvent(e);
    if (m_freeRunning) {
        return;
    }
    m_mouseInside = false;
    // The frames would otherwise go on turning unseen and show a random one at the next repaint.
    if (m_animated) {
        StopAnimation();
    }
    SetFrame(0);
}

void CBitmapViewer::mousePressEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton || m_freeRunning || !m_enabled) {
        return;
    }
    // An animated button keeps turning its frames during a press, so it gets neither the press
    // sound nor the pressed frame.
    if (!m_animated) {
        PlayTableSound(m_shared.Settings(), 503);
        if (m_frames.size() > 2) {
            SetFrame(2);
        }
    }
    platform::postMessage(parentWidget(), kButtonDownMessage, platform::WParam(m_buttonId), 0);
}

void CBitmapViewer::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton || m_freeRunning || !m_enabled) {
        return;
    }
    // Back to the hover frame, since the pointer is normally still over the button; leaveEvent()
    // brings frame 0.
    if (!m_animated && m_frames.size() > 1) {
        SetFrame(1);
    }
    platform::postMessage(parentWidget(), kButtonUpMessage, platform::WParam(m_buttonId), 0);
    if (m_target != nullptr) {
        m_target->OnBitmapViewerClick(m_buttonId, 1);
    }
}

// Null means there is nothing to draw: the frame number is not in the map, or the chosen image is
// empty. A disabled button takes m_disabledImage instead of its frame unless it is free-running.
const CBitmapViewer::Image* CBitmapViewer::ShownImage() const {
    const auto it = m_frames.find(m_currentFrame);
    if (it == m_frames.end()) {
        return nullptr;
    }
    const Image& image = (m_enabled || m_freeRunning) ? it->second : m_disabledImage;
    return std::holds_alternative<std::monostate>(image) ? nullptr : &image;
}

int CBitmapViewer::ImageHeight(const Image& image) const {
    return std::holds_alternative<QIcon>(image) ? kIconSize : std::get<QImage>(image).height();
}

std::optional<QPoint> CBitmapViewer::CaptionOrigin() const {
    if (m_caption.isEmpty()) {
        return std::nullopt;
    }
    // The width is an estimate from GBK bytes, not a font measurement: two Chinese characters and
    // one Latin letter make 5 bytes, 30 pixels, and start at x = 25 in a button 80 wide.
    const int textWidth = int(ToGbk(m_caption).size()) * kCaptionCharWidth;
    const int centredX = (width() - textWidth) / 2;
    const int centredY = height() / 2 - 6;
    if (!m_frames.empty()) {
        const Image* image = ShownImage();
        if (image == nullptr) {
            return std::nullopt; // the platform paints instead
        }
        // With frames, every placement other than 1 puts the caption under the image: at y = 44
        // for a bitmap 40 high, at 36 for an icon.
        return QPoint(centredX, m_captionPlacement == 1 ? centredY : ImageHeight(*image) + 4);
    }
    switch (m_captionPlacement) {
    case 1:
        return QPoint(centredX, centredY);
    case 0:
        return QPoint(centredX, height() + 4); // below the client area
    case 3:
        return QPoint(0, 0);
    default:
        return std::nullopt;
    }
}

void CBitmapViewer::paintEvent(QPaintEvent*) {
    QPainter p(this);
    if (m_backgroundFill) {
        p.fillRect(rect(), ToQColor(m_backgroundColour));
    }
    if (!m_frames.empty()) {
        const Image* image = ShownImage();
        if (image == nullptr) {
            // Leaves only the background, and no caption either, in step with CaptionOrigin().
            return;
        }
        if (const QIcon* icon = std::get_if<QIcon>(image)) {
            icon->paint(&p, QRect((width() - kIconSize) / 2, 2, kIconSize, kIconSize));
        } else {
            const QImage& bitmap = std::get<QImage>(*image);
            DrawTransparent(p, 0, 0, bitmap.width(), bitmap.height(), bitmap, 0, 0, bitmap.width(),
                            bitmap.height(), kKeyBlack);
        }
    }
    const std::optional<QPoint> origin = CaptionOrigin();
    if (!origin) {
        return;
    }
    // Disabled takes precedence over hovering, as the button may be disabled while the pointer is
    // inside.
    const Colour colour = !m_enabled ? m_disabledColour : m_mouseInside ? m_hoverColour : m_normalColour;
    p.setFont(m_font);
    p.setPen(ToQColor(colour));
    // drawText() expects the baseline, while the origin is the top-left corner, so the ascent is
    // added.
    p.drawText(QPoint(origin->x(), origin->y() + p.fontMetrics().ascent()), m_caption);
}

} // namespace tavlero
