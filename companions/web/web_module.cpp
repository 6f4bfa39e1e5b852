// The web module's one entry: the table resolves it by name after loading the module, once its first
// frame is out, so that a table without a page never loads the web engine.
#include "companions/web/web_panel.h"

extern "C" __attribute__((visibility("default"))) QWidget*
tavlero_make_web_panel(QWidget* parent, const QUrl& page, std::function<void(const QUrl&)> openOutside) {
    return new tavlero::WebPanel(parent, page, std::move(openOutside)); // a child of parent
}
