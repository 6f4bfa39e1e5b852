/*
 * Draws one avatar window and turns mouse input and messages into placement changes or calls of
 * the given commands. ButtonRect is the one source of button geometry: painting, tool tips and,
 * through ButtonAt, hit testing all use it. m_large chooses between the two stored placements, and
 * a change of geometry reaches the advertisement view through resizeEvent. The picture is a QMovie
 * owned by the window, and its frame signal drives the repaints.
 */
#include "actions/avact_board.h"

#include "actions/advert_view.h"
#include "actions/avact_skin.h"
#include "skin/picture_file.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QMovie>
#include <QPainter>
#include <QToolTip>

namespace tavlero {

CAvactBoard::CAvactBoard(QWidget* view, std::uint32_t personId, const CAvactSkin& skin, Commands commands)
    : QWidget(view), m_personId(personId), m_skin(skin), m_commands(std::move(commands)) {
    setObjectName(QStringLiteral("AvactBoard"));
    // Without tracking, move events would come only while a button is held down, and the button
    // under the mouse would not light up.
    setMouseTracking(true);
    show();
}

CAvactBoard::~CAvactBoard() = default;

// The old picture is dropped before the new one is tried, so a false result leaves the window
// without a picture and with an empty path.
bool CAvactBoard::ShowPicture(const QString& path) {
    delete m_movie;
    m_movie = nullptr;
    m_path.clear();
    if (path.isEmpty()) {
        update();
        return false;
    }
    m_movie = new QMovie(path, PictureFormatHint(path), this);
    if (!m_movie->isValid()) {
        delete m_movie;
        m_movie = nullptr;
        update();
        return false;
    }
    m_path = path;
    // Painted when the picture changes, not on a clock. The animation plays kRounds rounds when it is
    // shown and whenever the mouse comes onto the window, then rests on its first frame: a table that
    // nobody uses neither paints nor wakes for it.
    connect(m_movie, &QMovie::frameChanged, this, [this](int frame) {
        update();
        // On a fresh start frame 0 comes up at the start (1), after the first round (2) and after
        // the second (3); 3 is above kRounds, so it pauses there. The connection has to be made
        // before PlayPicture for the first of these to be counted.
        if (frame == 0 && ++m_roundsPlayed > kRounds) {
            m_movie->setPaused(true);
        }
    });
    PlayPicture();
    update();
    return true;
}

void CAvactBoard::PlayPicture() {
    if (m_movie == nullptr) {
        return;
    }
    // Resetting the count also prolongs an animation that is still running. A paused one goes on
    // from its resting frame, one that has ended by itself starts again.
    m_roundsPlayed = 0;
    if (m_movie->state() == QMovie::Paused) {
        m_movie->setPaused(false);
    } else if (m_movie->state() == QMovie::NotRunning) {
        m_movie->start();
    }
}

bool CAvactBoard::PictureRunning() const {
    return m_movie != nullptr && m_movie->state() == QMovie::Running;
}

void CAvactBoard::SetPlacements(const QRect& small, const QRect& large) {
    m_small = small;
    m_largeRect = large;
    // Applied at once, so new rectangles take effect in whichever placement the window is in.
    setGeometry(m_large ? m_largeRect : m_small);
}

// Does not run the toggled command; the callers that want the other windows placed again run it
// afterwards. The window takes the large rectangle last given to SetPlacements.
void CAvactBoard::SetLarge(bool large) {
    m_large = large;
    setGeometry(m_large ? m_largeRect : m_small);
    raise();
}

QRect CAvactBoard::ButtonRect(int button) const {
    const QSize size = m_skin.avactbtnsize.ToQSize();
    if (size.isEmpty() || button < 0 || button >= kButtonCount) {
        return {};
    }
    // The space left over is split into six gaps, one before each button and one at the end. A
    // width of 140 with buttons of 20 gives (140 - 100) / 6 = 6, so they start at 6, 32, 58, 84
    // and 110. In a window too narrow the gap is 0 and the last buttons run past the edge.
    const int gap = std::max(0, (width() - kButtonCount * size.width()) / (kButtonCount + 1));
    return QRect(gap + button * (size.width() + gap), height() - size.height(), size.width(), size.height());
}

QString CAvactBoard::ToolTipText(int button) const {
    switch (button) {
    case kSize:
        return m_large ? QStringLiteral("小窗口显示") : QStringLiteral("大窗口显示");
    case kBuy:
        return QStringLiteral("购买形象秀");
    case kRefresh:
        return QStringLiteral("刷新形象秀");
    case kAction:
        return QStringLiteral("魔法动作");
    case kAccount:
        return QStringLiteral("充值");
    default:
        return {};
    }
}

int CAvactBoard::ButtonAt(QPoint p) const {
    for (int b = 0; b < kButtonCount; ++b) {
        if (ButtonRect(b).contains(p)) {
            return b;
        }
    }
    return -1;
}

void CAvactBoard::onMessage(const platform::Message& message) {
    if (message.id == WM_COPYDATA && m_large) {
        SetLarge(false);
        if (m_commands.toggled) {
            m_commands.toggled();
        }
    }
}

bool CAvactBoard::event(QEvent* e) {
    // Messages get the first look at an event; one taken here goes no further to the widget.
    if (platform::deliverMessage(e, *this)) {
        return true;
    }
    if (e->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(e);
        const int b = ButtonAt(help->pos());
        if (b >= 0) {
            // With the button's rectangle given, Qt takes the tip away as soon as the mouse leaves
            // that button.
            QToolTip::showText(help->globalPos(), ToolTipText(b), this, ButtonRect(b));
        } else {
            QToolTip::hideText();
        }
        return true;
    }
    return QWidget::event(e);
}

void CAvactBoard::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), QColor(0xE8, 0xE0, 0xD0));
    if (m_movie != nullptr) {
        const QPixmap frame = m_movie->currentPixmap();
        if (!frame.isNull()) {
            // The picture keeps its proportions and is centred: a frame of 100 x 200 in a window
            // of 140 x 226 becomes 113 x 226 and is drawn at x = 13.
            const QSize fitted = frame.size().scaled(size(), Qt::KeepAspectRatio);
            p.drawPixmap(QRect(QPoint((width() - fitted.width()) / 2, (height() - fitted.height()) / 2), fitted), frame);
        }
    }
    const QImage& strip = m_skin.avactbtn;
    const QSize size = m_skin.avactbtnsize.ToQSize();
    for (int b = 0; b < kButtonCount && !strip.isNull(); ++b) {
        // A missing mouse-over image falls back to the plain strip. Button b is cut from the strip
        // at b times the button width, so the images must stand in the order of the Button enum.
        const QImage& art = b == m_hot && !m_skin.avactbtnMouseMove.isNull() ? m_skin.avactbtnMouseMove : strip;
        p.drawImage(ButtonRect(b), art, QRect(b * size.width(), 0, size.width(), size.height()));
    }
    p.setPen(QColor(0x8A, 0x5A, 0x2E));
    // A one-pixel outline reaches one pixel beyond its rectangle at the right and bottom, hence
    // the smaller rectangle.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

void CAvactBoard::mouseMoveEvent(QMouseEvent* e) {
    const int hot = ButtonAt(e->position().toPoint());
    // Repaints only when the mouse passes from one button to another, not on every move.
    if (hot != m_hot) {
        m_hot = hot;
        update();
    }
}

void CAvactBoard::enterEvent(QEnterEvent*) {
    PlayPicture();
}

void CAvactBoard::leaveEvent(QEvent*) {
    m_hot = -1;
    update();
}

void CAvactBoard::resizeEvent(QResizeEvent*) {
    if (m_advert != nullptr) {
        m_advert->Fit();
    }
}

void CAvactBoard::mousePressEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) {
        return;
    }
    switch (ButtonAt(e->position().toPoint())) {
    case kSize:
        // The placement changes before the command runs, because its handler may set the
        // placements again and they are applied according to m_large.
        SetLarge(!m_large);
        if (m_commands.toggled) {
            m_commands.toggled();
        }
        break;
    case kRefresh:
        break;
    case kAction:
        if (m_commands.actions) {
            m_commands.actions(e->globalPosition().toPoint());
        }
        break;
    case kAccount:
        if (m_commands.accountPage) {
            m_commands.accountPage();
        }
        break;
    default: // the second button, or anywhere else
        if (m_commands.avatarPage) {
            m_commands.avatarPage();
        }
        break;
    }
}

} // namespace tavlero
