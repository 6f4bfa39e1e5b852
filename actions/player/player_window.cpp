/*
 * Plays one animation in a frameless window above the others, then ends the application. Start
 * checks the movie, sets the ways to end, and shows the window. Each frame change runs Compose,
 * which paints the frame and the message into m_picture; paintEvent only copies that picture.
 * Finish is reached after the last frame's delay, when the movie ends by itself, or after
 * kLongestShowMs, whichever comes first.
 */
#include "actions/player/player_window.h"

#include "actions/window_shape.h"

#include <QApplication>
#include <QLoggingCategory>
#include <QMovie>
#include <QPainter>
#include <QTimer>

namespace tavlero {
namespace {

Q_LOGGING_CATEGORY(playerLog, "tavlero.actions", QtWarningMsg)

const QColor kBack(0xF4, 0xEE, 0xDC);

} // namespace

QRect ActionPlayerWindow::PlayingRect(const QRect& asked) {
    QRect area = asked;
    if (asked.width() > kLargestShowSide || asked.height() > kLargestShowSide) {
        qCInfo(playerLog) << "an action of" << asked.width() << "x" << asked.height() << "is played at most"
                          << kLargestShowSide << "on a side";
        // Each side is cut on its own, so the proportions may change; Compose still fits the frame
        // without distorting it.
        area.setSize(asked.size().boundedTo(QSize(kLargestShowSide, kLargestShowSide)));
        area.moveCenter(asked.center());
    }
    return area;
}

ActionPlayerWindow::ActionPlayerWindow(const PlayerCommand& command, bool compositorRuns)
    : QWidget(nullptr, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::Tool), m_command(command),
      m_seeThrough(command.windowless == 1), m_blended(m_seeThrough && compositorRuns) {
    setObjectName(QStringLiteral("ActionPlayer"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    if (m_blended) {
        // Has to be set before the window is first shown to take effect.
        setAttribute(Qt::WA_TranslucentBackground);
        qCInfo(playerLog) << "see-through: a compositor blends the window with what lies below";
    } else if (m_seeThrough) {
        qCInfo(playerLog) << "cut to the picture's shape: no compositor blends windows";
    }
    setGeometry(PlayingRect(command.area));
    m_movie = new QMovie(command.animationPath, QByteArray(), this);
    m_movie->setCacheMode(QMovie::CacheNone);
    connect(m_movie, &QMovie::frameChanged, this, [this](int) { Compose(); });
    connect(m_movie, &QMovie::finished, this, [this] { Finish(); });
}

bool ActionPlayerWindow::Start() {
    if (!m_movie->isValid() || m_movie->frameCount() == 0) {
        return false;
    }
    // One run through the frames; an animation that loops for ever is stopped after its first pass.
    const int frames = m_movie->frameCount();
    // Frames count from 0, so with 10 frames number 9 is the last; waiting for its own delay lets
    // it be seen.
    connect(m_movie, &QMovie::frameChanged, this, [this, frames](int frame) {
        if (frames > 0 && frame == frames - 1) {
            QTimer::singleShot(m_movie->nextFrameDelay(), this, [this] { Finish(); });
        }
    });
    QTimer::singleShot(kLongestShowMs, this, [this] { Finish(); });
    // The first frame and its shape are there before the window is, so it never shows as a box.
    m_movie->start();
    Compose();
    show();
    return true;
}

void ActionPlayerWindow::Finish() {
    m_movie->stop();
    close();
    // Closing a Qt::Tool window does not by itself end the application, so it is ended here.
    QApplication::quit();
}

void ActionPlayerWindow::Compose() {
    QImage picture(size(), QImage::Format_ARGB32_Premultiplied);
    picture.fill(m_seeThrough ? QColor(Qt::transparent) : kBack);
    QPainter p(&picture);
    const QImage frame = m_movie->currentImage();
    if (!frame.isNull()) {
        // The whole picture, as large as fits, about the middle of the rectangle.
        const QSize fitted = frame.size().scaled(size(), Qt::KeepAspectRatio);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        // A 200 by 100 frame in a 300 by 300 window becomes 300 by 150, drawn at 0, 75.
        p.drawImage(QRect(QPoint((width() - fitted.width()) / 2, (height() - fitted.height()) / 2), fitted),
                    frame);
    }
    if (!m_command.message.isEmpty()) {
        QFont font(QStringLiteral("宋体"));
        font.setPixelSize(14);
        font.setBold(true);
        p.setFont(font);
        const QRect band(0, height() - 40, width(), 36);
        p.setPen(QColor(0, 0, 0, 160));
        p.drawText(band.translated(1, 1), Qt::AlignCenter | Qt::TextWordWrap, m_command.message);
        p.setPen(QColor(255, 236, 120));
        p.drawText(band, Qt::AlignCenter | Qt::TextWordWrap, m_command.message);
    }
    p.end();
    m_picture = picture;
    if (m_seeThrough && !m_blended) {
        // Without blending, see-through pixels can only be left out of the window, so its shape is
        // set anew for each frame.
        const QRegion shape = OpaqueRegion(m_picture);
        // An empty region would take the shape away altogether: a frame with nothing in it keeps one pixel.
        setMask(shape.isEmpty() ? QRegion(0, 0, 1, 1) : shape);
    }
    update();
}

void ActionPlayerWindow::paintEvent(QPaintEvent*) {
    QPainter p(this);
    if (m_blended) {
        // Replaces the window's pixels, transparency included; drawing over them would let earlier
        // frames show through.
        p.setCompositionMode(QPainter::CompositionMode_Source);
    }
    p.drawImage(0, 0, m_picture);
}

} // namespace tavlero
