#include "tests/support/qt_app.h"

#include <QApplication>
#include <QCoreApplication>

namespace tavlero::test {

void EnsureQtApp() {
    if (QCoreApplication::instance() != nullptr) {
        return;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    static int argc = 1;
    static char name[] = "tavlero-test";
    static char* argv[] = {name, nullptr};
    // Kept alive until the process ends on purpose: a static application object would be destroyed
    // after Qt's own globals (the input device registry among them) and crash the test program at exit.
    static QApplication* const app = new QApplication(argc, argv);
    (void)app;
}

} // namespace tavlero::test
