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
    static QApplication app(argc, argv);
}

} // namespace tavlero::test
