// Turns SIGTERM, SIGINT and SIGHUP into an orderly exit on the main thread, so that a session
// logout or a kill still writes the store files and the web views' storage.
#pragma once

#include <functional>

namespace larkwheel::shell {

/// Calls `on_signal` on the main thread after one of the signals arrived. Call once.
void watch_termination_signals(std::function<void()> on_signal);

}  // namespace larkwheel::shell
