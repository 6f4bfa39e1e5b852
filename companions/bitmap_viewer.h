#pragma once
// The table's bitmap button: a child window that shows one of several bitmap or icon frames, switches
// frames and plays the button sounds under the mouse, draws a caption, can show a tooltip, and tells
// its parent about presses and releases. Every panel and dialog builds its buttons from it.

#include "platform/timers.h"
#include "skin/skin_types.h"

#include <QIcon>
#include <QImage>
#include <QString>
#include <QWidget>
#include <cstdint>
#include <map>
#include <optional>
#include <variant>

namespace tavlero {

class CBitmapButtonShared;

// Told when a press on a bitmap button has been completed by its release.
class CBitmapViewerTarget {
public:
    virtual void OnBitmapViewerClick(std::int32_t buttonId, int flag) = 0;

protected:
    ~CBitmapViewerTarget() = default;
};

class CBitmapViewer : public QWidget, public platform::TimerReceiver {
public:
    // The messages posted to the parent window, with the button id as first parameter and 0 as second.
    static constexpr int kButtonDownMessage = 0x0201;
    static constexpr int kButtonUpMessage = 0x0202;
    static constexpr int kAnimationTimer = 1;
    enum ImageKind : std::int16_t { kBitmaps = 1, kIcons = 2 };

    // The shared part (sound switch, tick count) outlives the button.
    explicit CBitmapViewer(CBitmapButtonShared& shared, QWidget* parent = nullptr);
    ~CBitmapViewer() override;

    // Places the control in the parent with an empty title.
    bool Create(QWidget* parent, const QRect& rect, int controlId, bool visible = true);
    int ControlId() const { return m_controlId; }

    void SetImageKind(std::int16_t kind) { m_imageKind = kind; }
    // The bitmap or the icon (by the image kind) with that resource id, as the next frame.
    void AddFrame(int resourceId);
    void AddFrame(const QImage& bitmap);
    void AddFrame(const QIcon& icon);
    void SetDisabledImage(int resourceId);
    void SetCaption(const QString& caption);
    void SetTooltip(const QString& text);
    void SetTooltipOn(bool on) { m_tooltipRelay = on; }
    void SetButtonId(std::int32_t id) { m_buttonId = id; }
    void SetEnabled(bool enabled);
    void SetAnimated(bool animated) { m_animated = animated; }
    // Frames run all the time and the mouse is ignored.
    void SetFreeRunning(bool on);
    void SetNormalColor(Colour c) { m_normalColour = c; }
    void SetHoverColor(Colour c) { m_hoverColour = c; }
    void SetDisabledColor(Colour c) { m_disabledColour = c; }
    void SetBackgroundColor(Colour c);
    void SetCaptionPlacement(std::int16_t placement) { m_captionPlacement = placement; }
    void SetTimerInterval(std::int32_t ms) { m_timerInterval = ms; }
    void SetNotificationTarget(CBitmapViewerTarget* target) { m_target = target; }

    std::int16_t CurrentFrame() const { return m_currentFrame; }
    int FrameCount() const { return int(m_frames.size()); }
    bool IsEnabledButton() const { return m_enabled; }
    bool IsMouseInside() const { return m_mouseInside; }
    QString Tooltip() const { return m_tooltip; }
    const QFont& CaptionFont() const { return m_font; }
    // Where the caption is drawn (its top-left corner), or nothing when no caption is drawn.
    std::optional<QPoint> CaptionOrigin() const;

    void onTimer(int id) override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool event(QEvent* event) override;

private:
    using Image = std::variant<std::monostate, QImage, QIcon>;
    Image Load(int resourceId) const;
    // The image the current state shows, and the caption's vertical reference below it.
    const Image* ShownImage() const;
    int ImageHeight(const Image& image) const;
    void SetFrame(int frame);
    void StartAnimation();
    void StopAnimation();

    CBitmapButtonShared& m_shared;
    int m_controlId = 0;
    CBitmapViewerTarget* m_target = nullptr;
    QFont m_font;
    std::int16_t m_captionPlacement = 1;
    bool m_enabled = false;
    bool m_animated = true;
    bool m_tooltipRelay = true;
    bool m_freeRunning = false;
    bool m_hasTooltip = false;
    Colour m_disabledColour = MakeColour(150, 150, 150);
    Colour m_normalColour = MakeColour(0, 0, 100);
    Colour m_backgroundColour = 0;
    bool m_backgroundFill = false;
    Colour m_hoverColour = MakeColour(200, 20, 20);
    QString m_tooltip;
    QString m_caption;
    bool m_mouseInside = false;
    Image m_disabledImage;
    std::int16_t m_currentFrame = 0;
    std::int32_t m_timerInterval = 250;
    std::int32_t m_buttonId = 1;
    std::int16_t m_imageKind = kIcons;
    std::map<std::int16_t, Image> m_frames;
};

} // namespace tavlero
