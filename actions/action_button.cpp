/*
 * Decodes the button's picture into memory and steps through its frames on a timer. Load fills
 * m_frames, Play sets the passes left and starts kFrameTimer, and onTimer moves m_frame on, then
 * either starts the timer with the new frame's delay or rests, and asks for a repaint. A positive
 * m_passesLeft is what marks the animation as playing.
 */
#include "actions/action_button.h"

#include <QImageReader>
#include <QLoggingCategory>
#include <algorithm>

namespace tavlero {
namespace {

Q_LOGGING_CATEGORY(buttonLog, "tavlero.actions", QtWarningMsg)

} // namespace

ActionButtonAnimation::ActionButtonAnimation(platform::Timers& timers, std::function<void()> repaint)
    : m_timers(timers), m_repaint(std::move(repaint)) {}

ActionButtonAnimation::~ActionButtonAnimation() {
    m_timers.stop(*this, kFrameTimer);
}

bool ActionButtonAnimation::Load(const QString& path) {
    // The timer stops before the frames go, so a load that fails leaves an empty button at rest.
    Rest();
    m_frames.clear();
    if (path.isEmpty()) {
        return false;
    }
    QImageReader reader(path);
    const QSize size = reader.size();
    if (!reader.canRead() || size.width() > kLargestSide || size.height() > kLargestSide) {
        qCInfo(buttonLog) << "the magic-action button's picture is not shown:" << path;
        return false;
    }
    std::vector<Picture> frames;
    while (static_cast<int>(frames.size()) < kMostFrames) {
        const QImage image = reader.read();
        if (image.isNull()) {
            break;
        }
        const int delay = reader.nextImageDelay();
        // A delay of 10 ms is raised to 20; 0 or a negative one becomes 100.
        frames.push_back({image.convertToFormat(QImage::Format_ARGB32_Premultiplied),
                          delay > 0 ? std::max(delay, kShortestDelayMs) : kDefaultDelayMs});
        if (!reader.canRead()) {
            break;
        }
    }
    m_frames = std::move(frames);
    m_frame = 0;
    return Loaded();
}

const QImage& ActionButtonAnimation::Frame() const {
    static const QImage kNone;
    return m_frames.empty() ? kNone : m_frames[static_cast<std::size_t>(m_frame)].image;
}

void ActionButtonAnimation::Play(int passes) {
    if (m_frames.size() < 2 || passes <= 0) {
        return;
    }
    const bool resting = !Playing();
    // Play(2) with three passes left keeps three, and the running timer is not started afresh.
    m_passesLeft = std::max(m_passesLeft, passes);
    if (resting) {
        m_timers.start(*this, kFrameTimer, m_frames[static_cast<std::size_t>(m_frame)].delayMs);
    }
}

void ActionButtonAnimation::onTimer(int id) {
    if (id != kFrameTimer || m_frames.empty()) {
        return;
    }
    m_frame = (m_frame + 1) % static_cast<int>(m_frames.size());
    // The count falls only on the wrap to frame 0: three frames and Play(2) from rest there take
    // six ticks, 1 2 0 1 2 0.
    if (m_frame == 0 && --m_passesLeft <= 0) {
        Rest();
    } else {
        m_timers.start(*this, kFrameTimer, m_frames[static_cast<std::size_t>(m_frame)].delayMs);
    }
    if (m_repaint) {
        m_repaint();
    }
}

void ActionButtonAnimation::Rest() {
    m_passesLeft = 0;
    m_timers.stop(*this, kFrameTimer);
}

} // namespace tavlero
