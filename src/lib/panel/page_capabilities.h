// What the pages may rely on from the native side of this platform; the X11 answer is in
// x11_page_capabilities.cpp.
#pragma once

#include <QStringList>

namespace larkwheel_lib {

/// "widget-panel" where the floating widget panel works (X11 here).
QStringList page_capabilities();

}  // namespace larkwheel_lib
