// The web module's one entry: the table resolves it by name after loading the module, once its first
// frame is out, so that a table without a page never loads the web engine.
#include "companions/web/web_panel.h"

#include <QCoreApplication>
#include <QOpenGLContext>
#include <cstdio>
#include <unistd.h>

// Qt's own hook for the context that the web engine's contexts share; QtWebEngine sets it up the same
// way when initialised before the application object.
Q_GUI_EXPORT void qt_gl_set_global_share_context(QOpenGLContext* context);

extern "C" __attribute__((visibility("default"))) QWidget*
tavlero_make_web_panel(QWidget* parent, const QUrl& page, std::function<void(const QUrl&)> openOutside) {
    // The engine's process keeps the page in a sandbox that cannot start for root; the page is not
    // shown without it unless the user turned it off himself.
    if (geteuid() == 0 &&
        !qEnvironmentVariable("QTWEBENGINE_CHROMIUM_FLAGS").contains(QLatin1String("--no-sandbox")) &&
        qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX")) {
        std::fprintf(stderr,
                     "tavlero: the advertisement shows as a link: the web engine's sandbox does not run "
                     "as root\n");
        return nullptr;
    }
    // The table starts without OpenGL, which would cost its first frame time and memory; the context
    // the engine shares is made now, when the first page is shown.
    if (QOpenGLContext::globalShareContext() == nullptr) {
        auto* shared = new QOpenGLContext(QCoreApplication::instance());
        shared->create();
        qt_gl_set_global_share_context(shared);
    }
    return new tavlero::WebPanel(parent, page, std::move(openOutside)); // a child of parent
}
