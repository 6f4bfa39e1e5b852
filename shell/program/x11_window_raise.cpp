/*
 * Finds a managed window by its exact title over Qt's own X11 connection and asks the window
 * manager to maximise and activate it. RaiseX11WindowByTitle reads the window list from the root
 * window, Title fetches each name, and Send posts the requests. False means no X11 connection, no
 * readable list or no matching title; true means only that the requests were sent.
 */
#include "shell/program/x11_window_raise.h"

#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>
#include <array>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <memory>
#include <xcb/xcb.h>

namespace tavlero {
namespace {

// xcb replies are allocated with malloc and belong to the caller, so they are released with free,
// not delete.
struct FreeReply {
    void operator()(void* p) const { std::free(p); }
};
template <class T> using Reply = std::unique_ptr<T, FreeReply>;

// The 0 lets the server create a missing name, so XCB_ATOM_NONE comes back when the request gets
// no reply.
xcb_atom_t Atom(xcb_connection_t* c, const char* name) {
    Reply<xcb_intern_atom_reply_t> reply(
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr));
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

// The window's title as the window manager shows it: _NET_WM_NAME (UTF-8), else WM_NAME.
QString Title(xcb_connection_t* c, xcb_window_t window, xcb_atom_t netName, xcb_atom_t utf8) {
    for (const auto& [property, type] : {std::pair{netName, utf8}, std::pair{xcb_atom_t(XCB_ATOM_WM_NAME),
                                                                             xcb_atom_t(XCB_ATOM_STRING)}}) {
        Reply<xcb_get_property_reply_t> reply(
            xcb_get_property_reply(c, xcb_get_property(c, 0, window, property, type, 0, 256), nullptr));
        // A missing property, or one of another type, arrives with an empty value, so the length
        // test moves on to WM_NAME.
        if (reply && reply->format == 8 && xcb_get_property_value_length(reply.get()) > 0) {
            const auto* bytes = static_cast<const char*>(xcb_get_property_value(reply.get()));
            const int length = xcb_get_property_value_length(reply.get());
            return type == utf8 ? QString::fromUtf8(bytes, length) : QString::fromLatin1(bytes, length);
        }
    }
    return {};
}

void Send(xcb_connection_t* c, xcb_window_t root, xcb_window_t window, xcb_atom_t type,
          std::array<std::uint32_t, 5> data) {
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = type;
    for (std::size_t i = 0; i < data.size(); ++i) {
        event.data.data32[i] = data[i];
    }
    // Window managers receive such requests through the root with both substructure masks;
    // event.window names the window that is meant.
    xcb_send_event(c, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&event));
}

} // namespace

bool RaiseX11WindowByTitle(const QStringList& titles) {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* c = x11 ? x11->connection() : nullptr;
    if (c == nullptr) {
        return false;
    }
    const xcb_setup_t* setup = xcb_get_setup(c);
    const xcb_window_t root = xcb_setup_roots_iterator(setup).data->root;
    const xcb_atom_t clients = Atom(c, "_NET_CLIENT_LIST");
    const xcb_atom_t netName = Atom(c, "_NET_WM_NAME");
    const xcb_atom_t utf8 = Atom(c, "UTF8_STRING");
    // The window manager's list of the windows it manages: the top-level windows a user sees.
    Reply<xcb_get_property_reply_t> list(
        xcb_get_property_reply(c, xcb_get_property(c, 0, root, clients, XCB_ATOM_WINDOW, 0, 4096), nullptr));
    if (!list || list->format != 32) {
        return false;
    }
    // Points into the reply held by list, so list must outlive the loop.
    const auto* windows = static_cast<const xcb_window_t*>(xcb_get_property_value(list.get()));
    // The length is in bytes and a window id takes four: 12 bytes are 3 windows.
    const int count = xcb_get_property_value_length(list.get()) / 4;
    for (int i = 0; i < count; ++i) {
        if (!titles.contains(Title(c, windows[i], netName, utf8))) {
            continue;
        }
        constexpr std::uint32_t kAdd = 1;
        constexpr std::uint32_t kFromPager = 2;
        Send(c, root, windows[i], Atom(c, "_NET_WM_STATE"),
             {kAdd, Atom(c, "_NET_WM_STATE_MAXIMIZED_VERT"), Atom(c, "_NET_WM_STATE_MAXIMIZED_HORZ"), kFromPager, 0});
        Send(c, root, windows[i], Atom(c, "_NET_ACTIVE_WINDOW"), {kFromPager, XCB_CURRENT_TIME, 0, 0, 0});
        // Requests wait in xcb's output buffer until it is flushed; without this the two messages
        // could stay there after the return.
        xcb_flush(c);
        return true;
    }
    return false;
}

} // namespace tavlero
