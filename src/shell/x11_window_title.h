// An empty window title under X11. Qt never leaves a title empty there: it puts the program's name
// in its place, so a window meant to show no title would read "larkwheel".
#pragma once

class QWidget;

namespace larkwheel::shell {

/// Clears the title the window manager shows for this window's native window; does nothing where
/// the window has none yet or the display is not X11.
void clear_x11_window_title(QWidget& window);

}  // namespace larkwheel::shell
