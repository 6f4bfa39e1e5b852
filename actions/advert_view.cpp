/*
 * Cycles through the advertisement items on two timers that arm each other. Start arms the show
 * timer, Show puts up the item at m_current and arms the pause timer, and Pause hides the view,
 * steps m_current and arms the show timer again. The picture is a QMovie replaced at each
 * successful showing, whose frame signal asks for the repaint.
 */
#include "actions/advert_view.h"

#include "actions/folder_names.h"
#include "skin/picture_file.h"

#include <QFileInfo>
#include <QLoggingCategory>
#include <QMouseEvent>
#include <QMovie>
#include <QPainter>

namespace tavlero {
namespace {

Q_LOGGING_CATEGORY(advertLog, "tavlero.actions", QtWarningMsg)

} // namespace

int CAdvertView::TimerMs(int seconds, int fallback) {
    if (seconds > kLongestSeconds) {
        // Logged once per view, since the same item comes round again and again. TimerMs(0, 60)
        // gives 60000, TimerMs(5, 30) gives 5000, and the longest result, 86400000, still fits an
        // int.
        if (!m_boundLogged) {
            m_boundLogged = true;
            qCInfo(advertLog) << "an advertisement time of" << seconds << "s is taken as" << kLongestSeconds
                              << "s";
        }
        seconds = kLongestSeconds;
    }
    return (seconds < 1 ? fallback : seconds) * 1000;
}

CAdvertView::CAdvertView(QWidget* parent, std::vector<AdvertItem> items, QString folder, platform::Timers& timers,
                         std::function<void(const QUrl&)> openPage)
    : QWidget(parent), m_items(std::move(items)), m_folder(std::move(folder)), m_timers(timers),
      m_openPage(std::move(openPage)) {
    setObjectName(QStringLiteral("AdvertView"));
    setCursor(Qt::PointingHandCursor);
    hide();
    Fit();
}

CAdvertView::~CAdvertView() {
    // The timers hold this object as their receiver, so both are stopped before it goes; m_timers
    // is a reference and must outlive the view.
    m_timers.stop(*this, kPauseTimer);
    m_timers.stop(*this, kShowTimer);
}

void CAdvertView::Fit() {
    if (QWidget* p = parentWidget()) {
        // A parent 150 pixels high gives a view of 130; below 20 the height stays at 0 instead of
        // turning negative.
        setGeometry(0, 0, p->width(), std::max(0, p->height() - 20));
    }
}

void CAdvertView::Start() {
    if (m_items.empty()) {
        return;
    }
    m_current = 0;
    m_timers.start(*this, kShowTimer, TimerMs(m_items[0].intervel, 60));
}

void CAdvertView::onTimer(int id) {
    // Stopping the timer that fired is what makes it one-shot; Show and Pause then arm the other
    // one.
    m_timers.stop(*this, id);
    if (id == kShowTimer) {
        Show();
    } else if (id == kPauseTimer) {
        Pause();
    }
}

void CAdvertView::Show() {
    if (m_current < 0 || m_current >= static_cast<int>(m_items.size())) {
        return;
    }
    const AdvertItem& item = m_items[static_cast<std::size_t>(m_current)];
    const std::optional<QString> path = FileInFolder(m_folder, item.fileName);
    // A movie item needs the movie player, which this platform does not have: as a missing file.
    if (!path || path->size() < 3 || !QFileInfo(*path).isFile() || item.type == 1) {
        HideView();
        m_timers.start(*this, kPauseTimer, 100);
        return;
    }
    delete m_movie;
    m_movie = new QMovie(*path, PictureFormatHint(*path), this);
    connect(m_movie, &QMovie::frameChanged, this, [this](int) { update(); });
    m_movie->start();
    Fit();
    show();
    raise();
    m_timers.start(*this, kPauseTimer, TimerMs(item.showlen, 30));
}

void CAdvertView::Pause() {
    HideView();
    // With three items the index runs 0, 1, 2, 0; an index out of range also goes back to 0.
    m_current = m_current + 1 < static_cast<int>(m_items.size()) && m_current >= 0 ? m_current + 1 : 0;
    if (m_items.empty()) {
        return;
    }
    m_timers.start(*this, kShowTimer, TimerMs(m_items[static_cast<std::size_t>(m_current)].intervel, 60));
}

void CAdvertView::HideView() {
    if (m_movie != nullptr) {
        m_movie->stop();
    }
    hide();
}

void CAdvertView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    if (m_movie != nullptr) {
        p.drawPixmap(rect(), m_movie->currentPixmap());
    }
}

void CAdvertView::mousePressEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton && m_current >= 0 && m_current < static_cast<int>(m_items.size()) && m_openPage) {
        m_openPage(QUrl(m_items[static_cast<std::size_t>(m_current)].url));
    }
    if (e->button() == Qt::LeftButton || e->button() == Qt::RightButton) {
        // The timers are left alone: the pause timer armed by Show still fires at its time and
        // moves on to the next item.
        HideView();
    }
}

} // namespace tavlero
