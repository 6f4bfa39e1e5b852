#pragma once
// The advertisement view inside an avatar window: the feed's items in turn, each shown for its showlen
// and paused for the next one's intervel, on two one-shot timers. A left press opens the item's page
// and hides the view, a right press only hides it.

#include "actions/advert_feed.h"
#include "platform/timers.h"

#include <QUrl>
#include <QWidget>
#include <functional>
#include <vector>

class QMovie;

namespace tavlero {

class CAdvertView final : public QWidget, public platform::TimerReceiver {
public:
    static constexpr int kPauseTimer = 1; // the first timer: hide and go on to the next item
    static constexpr int kShowTimer = 2;  // the second: show the current item
    // The longest showlen or intervel taken: a day. In milliseconds a longer one would not fit the timer.
    static constexpr int kLongestSeconds = 24 * 60 * 60;

    CAdvertView(QWidget* parent, std::vector<AdvertItem> items, QString folder, platform::Timers& timers,
                std::function<void(const QUrl&)> openPage);
    ~CAdvertView() override;

    // The first showing comes after the first item's pause.
    void Start();
    int Current() const { return m_current; }
    bool Showing() const { return isVisible(); }
    void Fit(); // the parent's area less 20 pixels at the bottom

    void onTimer(int id) override;

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;

private:
    void Show();
    void Pause();
    void HideView();
    // A showlen or intervel as a timer's period: below 1 s the fallback, above a day a day.
    int TimerMs(int seconds, int fallback);

    std::vector<AdvertItem> m_items;
    QString m_folder;
    platform::Timers& m_timers;
    std::function<void(const QUrl&)> m_openPage;
    int m_current = -1;
    QMovie* m_movie = nullptr;
    bool m_boundLogged = false;
};

} // namespace tavlero
