// The one answer to "which X11 connection does this process have": the offscreen platform offers
// the X11 interface without a connection, so the interface alone does not say there is one.
#pragma once

struct xcb_connection_t;

namespace larkwheel::shell {

/// The display connection of this process, or null where it has no X11 display.
xcb_connection_t* x11_connection();

}  // namespace larkwheel::shell
