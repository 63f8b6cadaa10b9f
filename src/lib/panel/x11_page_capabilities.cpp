/*
 * Offers the widget panel only on Qt's xcb platform; otherwise the list is empty.
 */
#include "page_capabilities.h"

#include <QGuiApplication>

namespace larkwheel_lib {

QStringList page_capabilities() {
    if (QGuiApplication::platformName() == QLatin1String("xcb")) return {QStringLiteral("widget-panel")};
    return {};
}

}  // namespace larkwheel_lib
