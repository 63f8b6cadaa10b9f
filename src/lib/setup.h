// The set-up hook, the status-bar item and the main window's lifecycle.
#pragma once

#include <QString>

#include <memory>
#include <optional>

#include "../shell/app.h"
#include "../shell/window.h"

class QSystemTrayIcon;

namespace larkwheel_lib {

/// The status-bar item, shared once the set-up hook has built it.
struct AppTray {
    std::shared_ptr<QSystemTrayIcon> handle;
};

enum class TrayClick { LeftRelease, Other };

std::optional<QString> setup_app(larkwheel::shell::App& app);
void handle_tray_event(larkwheel::shell::App& app, TrayClick click);
void handle_tray_menu_event(larkwheel::shell::App& app, const QString& id);
void handle_main_window_event(larkwheel::shell::AppWindow& main, larkwheel::shell::WindowEvent& event);
/// In place of the hide where the desktop shows no status-bar item: closing main quits.
void quit_on_main_window_close(larkwheel::shell::App& app, larkwheel::shell::WindowEvent& event);

}  // namespace larkwheel_lib
