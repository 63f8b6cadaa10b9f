// Keeps a window on every workspace (virtual desktop), as a panel that joins all Spaces does.
#pragma once

class QWidget;

namespace larkwheel_lib::macos {

/// Marks the window sticky on all desktops; again after each show, since a window manager drops
/// the marks of a window it unmaps. Nothing outside X11.
void keep_on_all_desktops(QWidget& window);

}  // namespace larkwheel_lib::macos
