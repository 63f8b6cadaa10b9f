// What the pages may rely on from the native side of this platform.
#pragma once

#include <QStringList>

namespace larkwheel_lib {

/// "widget-panel" where the floating widget panel works (X11 here).
QStringList page_capabilities();

}  // namespace larkwheel_lib
