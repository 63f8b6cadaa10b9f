/*
 * Makes a widget's X11 window appear on all virtual desktops. The entry point attaches an event
 * filter to the widget and marks its window at once; after that the filter marks it again whenever
 * the widget is shown. A marking looks up three atoms, writes the desktop and state properties on
 * the window, then sends the same wishes to the root window as client messages. The filter keeps
 * the connection pointer without owning it, so the connection has to outlive the widget.
 */
#include "all_desktops.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "../../shell/x11_connection.h"

namespace larkwheel_lib::macos {
namespace {

constexpr std::uint32_t kAllDesktops = 0xFFFFFFFF;
constexpr std::uint32_t kStateAdd = 1;
constexpr std::uint32_t kSourceApplication = 1;

// Waits for the server's answer. The 0 asks the server to create a name it doesn't know yet, so
// XCB_ATOM_NONE comes back only when the request itself failed.
xcb_atom_t atom(xcb_connection_t* connection, const char* name) {
    const auto cookie = xcb_intern_atom(connection, 0, std::uint16_t(std::strlen(name)), name);
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookie, nullptr);
    if (!reply) return XCB_ATOM_NONE;
    const xcb_atom_t out = reply->atom;
    std::free(reply);
    return out;
}

std::vector<xcb_atom_t> net_wm_state(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t state) {
    const auto cookie = xcb_get_property(connection, 0, window, state, XCB_ATOM_ATOM, 0, 64);
    xcb_get_property_reply_t* reply = xcb_get_property_reply(connection, cookie, nullptr);
    std::vector<xcb_atom_t> atoms;
    // A window without the property answers with type none and format 0, which leaves the list
    // empty. The length is in bytes: 8 bytes make two atoms.
    if (reply && reply->format == 32 && reply->type == XCB_ATOM_ATOM) {
        const auto* data = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply));
        atoms.assign(data, data + xcb_get_property_value_length(reply) / sizeof(xcb_atom_t));
    }
    // The atoms were copied out above; freeing a null reply does nothing.
    std::free(reply);
    return atoms;
}

void send_to_root(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t type, std::uint32_t a, std::uint32_t b,
                  std::uint32_t c) {
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = type;
    message.data.data32[0] = a;
    message.data.data32[1] = b;
    message.data.data32[2] = c;
    message.data.data32[3] = kSourceApplication;
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    // Window managers listen on the root window with these masks, so a message sent to the window
    // itself would not reach them.
    xcb_send_event(connection, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&message));
}

// The properties are what a window manager reads when it maps the window; the messages ask the
// one that already manages it.
void mark_sticky(xcb_connection_t* connection, xcb_window_t window) {
    const xcb_atom_t desktop = atom(connection, "_NET_WM_DESKTOP");
    const xcb_atom_t state = atom(connection, "_NET_WM_STATE");
    const xcb_atom_t sticky = atom(connection, "_NET_WM_STATE_STICKY");
    if (desktop == XCB_ATOM_NONE || state == XCB_ATOM_NONE || sticky == XCB_ATOM_NONE) return;
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, desktop, XCB_ATOM_CARDINAL, 32, 1, &kAllDesktops);
    std::vector<xcb_atom_t> states = net_wm_state(connection, window, state);
    // Replacing the property drops what it held, so the states already there are written back with
    // the new one: [above] becomes [above, sticky].
    if (std::find(states.begin(), states.end(), sticky) == states.end()) {
        states.push_back(sticky);
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, state, XCB_ATOM_ATOM, 32,
                            std::uint32_t(states.size()), states.data());
    }
    send_to_root(connection, window, desktop, kAllDesktops, 0, 0);
    send_to_root(connection, window, state, kStateAdd, sticky, 0);
    // xcb only queues requests; without the flush they could sit in the buffer while the event
    // loop is idle.
    xcb_flush(connection);
}

// Qt may give the widget a new native window when it is shown again: each show marks the window
// it has then, before it is mapped and once more after.
class StickyOnShow : public QObject {
public:
    // The widget is the parent and deletes this object, so the reference to it doesn't outlive it.
    StickyOnShow(xcb_connection_t* connection, QWidget& widget) : QObject(&widget), connection_(connection), widget_(widget) {
        widget.installEventFilter(this);
    }

    void mark() { mark_sticky(connection_, xcb_window_t(widget_.winId())); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == &widget_ && event->type() == QEvent::Show) {
            mark();
            // Runs on the next turn of the event loop, when the show has gone through. The widget
            // may have been hidden again by then, hence the check.
            QTimer::singleShot(0, this, [this] {
                if (widget_.isVisible()) mark();
            });
        }
        // The event is only observed; returning true would keep it from the widget.
        return false;
    }

private:
    xcb_connection_t* connection_;
    QWidget& widget_;
};

}  // namespace

void keep_on_all_desktops(QWidget& window) {
    xcb_connection_t* connection = larkwheel::shell::x11_connection();
    if (!connection) return;
    (new StickyOnShow(connection, window))->mark();
}

}  // namespace larkwheel_lib::macos
