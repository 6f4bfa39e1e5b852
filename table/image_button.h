#pragma once
// The dialogs' and the panel's image button until the shared bitmap button control is available: a
// normal and an "other state" bitmap under a centred caption, a tooltip, and a command id that it hands
// to its owner when pressed. Without bitmaps it paints a plain face so the control stays usable.

#include <QColor>
#include <QImage>
#include <QWidget>
#include <functional>

namespace tavlero {

class ImageButton : public QWidget {
public:
    ImageButton(QWidget* parent, int command, const QString& caption, const QString& tooltip);

    void SetImages(QImage normal, QImage other) {
        m_normal = std::move(normal);
        m_other = std::move(other);
    }
    void SetCaptionColour(QColor c) { m_captionColour = c; }
    void SetOnPress(std::function<void(int)> onPress) { m_onPress = std::move(onPress); }
    int Command() const { return m_command; }
    QString Caption() const { return m_caption; }

    // As a mouse press on the button would.
    void Press();

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void enterEvent(QEnterEvent*) override;
    void leaveEvent(QEvent*) override;

private:
    int m_command;
    QString m_caption;
    QImage m_normal, m_other;
    QColor m_captionColour{10, 10, 140};
    bool m_hover = false;
    std::function<void(int)> m_onPress;
};

// The program's bitmap by resource id, or a null image when it has none.
QImage TableBitmap(int id);

} // namespace tavlero
