// The widget window as a floating panel that takes focus only while its editor is open: the calls
// of the macOS panel. Implemented over Qt (X11) in x11_widget_panel.cpp.
#pragma once

#include <QPointF>
#include <QRectF>

namespace larkwheel::shell {
class App;
}

namespace larkwheel_lib {

namespace macos {

/// Floating, always on top, frameless, transparent, passive (never takes focus). Nothing without
/// a widget window.
void setup_widget_window(larkwheel::shell::App& app);
/// Interactive: may take focus and is brought to the front with it; passive: gives it back.
void set_interactive(larkwheel::shell::App& app, bool interactive);
/// Keeps the process from being slowed while every window is hidden.
void prevent_app_nap();

}  // namespace macos

/// Whether the pointer is over the widget window, edges included; false without one.
bool is_cursor_over_widget(larkwheel::shell::App& app);

/// The hit test: the frame's edges count as inside.
bool point_over_frame(const QRectF& frame, const QPointF& point);

}  // namespace larkwheel_lib
