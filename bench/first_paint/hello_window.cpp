// The anchor of the start-up benchmark: the smallest Qt Widgets window, a label in a top-level window.
// With TAVLERO_FIRST_PAINT set it reports its first paint as the table does ("first-paint NS" on standard
// error, CLOCK_MONOTONIC nanoseconds, once the first painted turn of the event loop is over).
#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>
#include <cstdio>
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

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    FirstPaint report;
    if (!qEnvironmentVariableIsEmpty("TAVLERO_FIRST_PAINT")) {
        app.installEventFilter(&report);
    }
    QWidget window;
    auto* layout = new QVBoxLayout(&window); // owned by the window
    layout->addWidget(new QLabel(QStringLiteral("Hello"), &window));
    window.setWindowTitle(QStringLiteral("hello"));
    window.resize(320, 200);
    window.show();
    return QApplication::exec();
}
