/*
 * Gives null without an application object, on another platform, or when the X11 interface has no
 * connection.
 */
#include "x11_connection.h"

#include <QGuiApplication>

namespace larkwheel::shell {

xcb_connection_t* x11_connection() {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

}  // namespace larkwheel::shell
