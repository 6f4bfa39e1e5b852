#pragma once
// The animated image of the table's magic-action button (the skin's actionbuttonback): its frames with
// their delays, played for a number of passes and then resting on the first frame. Its timer runs only
// while it plays, so a table at rest never wakes for the button.

#include "platform/timers.h"

#include <QImage>
#include <QString>
#include <functional>
#include <vector>

namespace tavlero {

class ActionButtonAnimation final : public platform::TimerReceiver {
public:
    static constexpr int kFrameTimer = 1;
    // A picture with more frames than this, or larger than this on a side, is no button.
    static constexpr int kMostFrames = 256;
    static constexpr int kLargestSide = 256;
    // A frame without a delay of its own shows this long, as browsers do.
    static constexpr int kDefaultDelayMs = 100;
    static constexpr int kShortestDelayMs = 20;

    ActionButtonAnimation(platform::Timers& timers, std::function<void()> repaint);
    ~ActionButtonAnimation();
    ActionButtonAnimation(const ActionButtonAnimation&) = delete;
    ActionButtonAnimation& operator=(const ActionButtonAnimation&) = delete;

    // False when the file holds no picture this button can show: the skin's bitmap is drawn instead.
    bool Load(const QString& path);
    bool Loaded() const { return !m_frames.empty(); }
    // Plays until the first frame has come round so many times (the pass under way counts), then rests
    // there. Playing while it plays only makes it play longer.
    void Play(int passes);
    bool Playing() const { return m_passesLeft > 0; }
    int FrameIndex() const { return m_frame; }
    const QImage& Frame() const;

    void onTimer(int id) override;

private:
    struct Picture {
        QImage image;
        int delayMs = kDefaultDelayMs;
    };
    void Rest();

    platform::Timers& m_timers;
    std::function<void()> m_repaint;
    std::vector<Picture> m_frames;
    int m_frame = 0;
    int m_passesLeft = 0;
};

} // namespace tavlero
