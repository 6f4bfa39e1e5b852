// The anchor of the start-up benchmark: the smallest Qt Widgets window, a label in a top-level window.
// With TAVLERO_FIRST_PAINT set it reports its first paint as the table does ("first-paint NS" on standard
// error, CLOCK_MONOTONIC nanoseconds, once the first painted turn of the event loop is over).
//   bench_hello_window [--like-table PICTURE]
// With --like-table the window is what any window of the table's kind must pay for at least: the table's
// size, the picture (its background) painted under a Chinese label, and nothing else of the table.
#include <QApplication>
#include <QEvent>
#include <QFont>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>
#include <QWidget>
#include <cstdio>
#include <cstring>
#include <ctime>

namespace {

class FirstPaint final : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (!m_seen && event->type() == QEvent::Paint && watched->isWidgetType()) {
            m_seen = true;
            QMetaObject::invokeMethod(
                this,
                [] {
                    timespec now{};
                    clock_gettime(CLOCK_MONOTONIC, &now);
                    std::fprintf(stderr, "first-paint %lld\n",
                                 static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
                    std::fflush(stderr);
                },
                Qt::QueuedConnection);
        }
        return false;
    }

private:
    bool m_seen = false;
};

class PictureWindow final : public QWidget {
public:
    explicit PictureWindow(const QString& path)
        : m_picture(QImage(path, "BMP").convertToFormat(QImage::Format_RGB32)) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.drawImage(0, 0, m_picture);
    }

private:
    QImage m_picture;
};

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    FirstPaint report;
    if (!qEnvironmentVariableIsEmpty("TAVLERO_FIRST_PAINT")) {
        app.installEventFilter(&report);
    }
    const bool likeTable = argc == 3 && std::strcmp(argv[1], "--like-table") == 0;
    if (likeTable) {
        PictureWindow window(QString::fromLocal8Bit(argv[2]));
        auto* layout = new QVBoxLayout(&window); // owned by the window
        auto* label = new QLabel(QStringLiteral("国际跳棋 白方 黑方"), &window);
        label->setFont(QFont(QStringLiteral("宋体"), 9));
        layout->addWidget(label);
        window.setWindowTitle(QStringLiteral("国际跳棋"));
        window.setFixedSize(1024, 720);
        window.show();
        return QApplication::exec();
    }
    QWidget window;
    auto* layout = new QVBoxLayout(&window); // owned by the window
    layout->addWidget(new QLabel(QStringLiteral("Hello"), &window));
    window.setWindowTitle(QStringLiteral("hello"));
    window.resize(320, 200);
    window.show();
    return QApplication::exec();
}
