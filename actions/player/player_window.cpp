#include "actions/player/player_window.h"

#include <QApplication>
#include <QMovie>
#include <QPainter>
#include <QTimer>

namespace tavlero {

ActionPlayerWindow::ActionPlayerWindow(const PlayerCommand& command)
    : QWidget(nullptr, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::Tool), m_command(command) {
    setObjectName(QStringLiteral("ActionPlayer"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    if (command.windowless == 1) {
        setAttribute(Qt::WA_TranslucentBackground);
    }
    setGeometry(command.area);
    m_movie = new QMovie(command.animationPath, QByteArray(), this);
    m_movie->setCacheMode(QMovie::CacheNone);
    connect(m_movie, &QMovie::frameChanged, this, [this](int) {
        ++m_frames;
        update();
    });
    connect(m_movie, &QMovie::finished, this, [this] { Finish(); });
}

bool ActionPlayerWindow::Start() {
    if (!m_movie->isValid() || m_movie->frameCount() == 0) {
        return false;
    }
    m_movie->setScaledSize(size());
    // One run through the frames; an animation that loops for ever is stopped after its first pass.
    const int frames = m_movie->frameCount();
    connect(m_movie, &QMovie::frameChanged, this, [this, frames](int frame) {
        if (frames > 0 && frame == frames - 1) {
            QTimer::singleShot(m_movie->nextFrameDelay(), this, [this] { Finish(); });
        }
    });
    QTimer::singleShot(kLongestShowMs, this, [this] { Finish(); });
    show();
    m_movie->start();
    return true;
}

void ActionPlayerWindow::Finish() {
    m_movie->stop();
    close();
    QApplication::quit();
}

void ActionPlayerWindow::paintEvent(QPaintEvent*) {
    QPainter p(this);
    if (m_command.windowless != 1) {
        p.fillRect(rect(), QColor(0xF4, 0xEE, 0xDC));
    }
    const QPixmap frame = m_movie->currentPixmap();
    if (!frame.isNull()) {
        p.drawPixmap(rect(), frame);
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
}

} // namespace tavlero
