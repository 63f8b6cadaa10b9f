// Notifications through the desktop's org.freedesktop.Notifications service on the session bus.
#pragma once

#include <memory>

#include "notifier.h"

namespace larkwheel::shell {

std::unique_ptr<Notifier> make_dbus_notifier();

}  // namespace larkwheel::shell
