/*
 * Paints a button from two bitmaps and hands its command id to the owner's callback on a left
 * press. Entering and leaving with the mouse set the hover flag and repaint, and paintEvent picks
 * the look from that flag and the enabled state.
 */
#include "table/image_button.h"

#include <QMouseEvent>
#include <QPainter>

#ifdef TAVLERO_HAVE_RESOURCES
#include "platform/media/resources.h"
#endif

namespace tavlero {

QImage TableBitmap(int id) {
#ifdef TAVLERO_HAVE_RESOURCES
    // A build without the resources gives a null image for every id, and the buttons then paint
    // their plain face.
    return platform::Resources::Bitmap(id);
#else
    (void)id;
    return {};
#endif
}

ImageButton::ImageButton(QWidget* parent, int command, const QString& caption, const QString& tooltip)
    : QWidget(parent), m_command(command), m_caption(caption) {
    setToolTip(tooltip);
    setAttribute(Qt::WA_Hover);
}

void ImageButton::Press() {
    // Calls from code pass the same check as the mouse: a disabled button, or one without a
    // callback, does nothing.
    if (isEnabled() && m_onPress) {
        m_onPress(m_command);
    }
}

void ImageButton::mousePressEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton) {
        Press();
    }
}

void ImageButton::enterEvent(QEnterEvent*) {
    m_hover = true;
    update();
}

void ImageButton::leaveEvent(QEvent*) {
    m_hover = false;
    update();
}

void ImageButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // Disabled and hovered buttons share the second look; without one the normal bitmap serves all
    // states.
    const QImage& face = (m_hover || !isEnabled()) && !m_other.isNull() ? m_other : m_normal;
    if (!face.isNull()) {
        p.drawImage(rect(), face);
    } else if (!m_caption.isEmpty()) {
        p.fillRect(rect(), isEnabled() ? QColor(230, 236, 244) : QColor(200, 200, 200));
        p.setPen(QColor(120, 130, 150));
        p.drawRect(rect().adjusted(0, 0, -1, -1));
    } else {
        // the close box: a cross
        p.setPen(QPen(QColor(255, 255, 255), 2));
        p.drawLine(rect().adjusted(10, 10, -10, -10).topLeft(),
                   rect().adjusted(10, 10, -10, -10).bottomRight());
        p.drawLine(rect().adjusted(10, 10, -10, -10).topRight(),
                   rect().adjusted(10, 10, -10, -10).bottomLeft());
    }
    p.setPen(isEnabled() ? m_captionColour : QColor(200, 200, 200));
    p.drawText(rect(), Qt::AlignCenter, m_caption);
}

} // namespace tavlero
