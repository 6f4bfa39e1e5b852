/*
 * Answers whether a compositing manager is running. Under Wayland the answer is yes without
 * asking; under X11 the manager owns a selection named after the screen, so the code looks for its
 * owner; on other platforms the answer is no.
 */
#include "actions/compositor.h"

#include <QByteArray>
#include <QGuiApplication>
#include <cstdint>
#include <cstdlib>
#include <xcb/xcb.h>

namespace tavlero {
namespace {

// The screen of a display name "HOST:D.S"; 0 without one.
int ScreenOfDisplay(const QByteArray& display) {
    // The dot is searched from the last colon on, so dots in the host name do not count:
    // "a.b:10.1" gives 1, ":0" gives 0.
    const int colon = display.lastIndexOf(':');
    const int dot = display.indexOf('.', colon < 0 ? 0 : colon);
    if (dot < 0) {
        return 0;
    }
    bool ok = false;
    const int screen = display.mid(dot + 1).toInt(&ok);
    return ok && screen >= 0 ? screen : 0;
}

bool SelectionOwned(xcb_connection_t* connection, const QByteArray& name) {
    // The 1 asks for the atom only if it exists, so the query does not create the name.
    const xcb_intern_atom_cookie_t cookie =
        xcb_intern_atom(connection, 1, static_cast<std::uint16_t>(name.size()), name.constData());
    xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(connection, cookie, nullptr);
    if (atom == nullptr) {
        return false;
    }
    const xcb_atom_t selection = atom->atom;
    std::free(atom);
    if (selection == XCB_ATOM_NONE) { // nobody ever named it, so nobody owns it
        return false;
    }
    xcb_get_selection_owner_reply_t* owner =
        xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, selection), nullptr);
    const bool owned = owner != nullptr && owner->owner != XCB_NONE;
    // Replies of xcb belong to the caller and are released with free, which accepts null.
    std::free(owner);
    return owned;
}

} // namespace

bool CompositorRuns() {
    const QString platform = QGuiApplication::platformName();
    if (platform.startsWith(QLatin1String("wayland"))) {
        return true;
    }
    auto* x11 = qGuiApp != nullptr ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (platform != QLatin1String("xcb") || x11 == nullptr || x11->connection() == nullptr) {
        return false;
    }
    const int screen = ScreenOfDisplay(qgetenv("DISPLAY"));
    return SelectionOwned(x11->connection(), "_NET_WM_CM_S" + QByteArray::number(screen));
}

} // namespace tavlero
