/*
 * Replaces the native window's title properties with zero-length text, over the connection Qt
 * itself uses.
 */
#include "x11_window_title.h"

#include <QWidget>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

#include "x11_connection.h"

namespace larkwheel::shell {
namespace {

xcb_atom_t atom(xcb_connection_t* connection, const char* name) {
    // Waits for the server's answer; the reply belongs to the caller and is freed below, and a
    // failed lookup gives XCB_ATOM_NONE.
    xcb_intern_atom_reply_t* reply =
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, std::strlen(name), name), nullptr);
    const xcb_atom_t found = reply ? reply->atom : XCB_ATOM_NONE;
    std::free(reply);
    return found;
}

}  // namespace

void clear_x11_window_title(QWidget& window) {
    xcb_connection_t* connection = x11_connection();
    // Checked before winId(), which would otherwise create a native window.
    if (!connection || !window.windowHandle()) return;
    const auto id = static_cast<xcb_window_t>(window.winId());
    // Both names a window manager may read: the UTF-8 one of current desktops and the ICCCM one.
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, atom(connection, "_NET_WM_NAME"),
                        atom(connection, "UTF8_STRING"), 8, 0, nullptr);
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8, 0, nullptr);
    // xcb queues requests, so without this the change could sit unsent.
    xcb_flush(connection);
}

}  // namespace larkwheel::shell
