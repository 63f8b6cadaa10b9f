// The status-bar image that says whether a timer runs.
#pragma once

#include <QImage>

namespace larkwheel::shell {
class App;
}

namespace larkwheel_lib {

/// Sets the status-bar image and the main window's icon: red while a timer runs, the default
/// window icon otherwise. Any thread; the change is made on the main thread.
void apply_timer_active(larkwheel::shell::App& app, bool active);

/// The image for the state; a null image when it cannot be had.
QImage timer_image(const larkwheel::shell::App& app, bool active);

}  // namespace larkwheel_lib
