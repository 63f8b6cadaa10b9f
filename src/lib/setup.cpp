#include "setup.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QSystemTrayIcon>

#include <cstdio>

#include "../timer_sync/sync_config.h"
#include "auth_token.h"
#include "macos/widget_panel.h"
#include "test_controls.h"

namespace larkwheel_lib {

using larkwheel::shell::App;
using larkwheel::shell::AppWindow;
using larkwheel::shell::WindowEvent;

namespace {

QAction* menu_entry(QMenu& menu, const QString& id, const QString& label, App& app) {
    QAction* action = menu.addAction(label);
    action->setObjectName(id);
    QObject::connect(action, &QAction::triggered, &app, [&app, id] { handle_tray_menu_event(app, id); });
    return action;
}

/// Whether the desktop shows the status-bar item: without it, a hidden main window could not
/// be brought back.
bool status_bar_shown() {
#ifdef LARKWHEEL_TEST_SEAMS
    if (const QByteArray seam = qgetenv("LARKWHEEL_TEST_TRAY"); !seam.isEmpty()) return seam == "present";
#endif
    return QSystemTrayIcon::isSystemTrayAvailable();
}

}  // namespace

std::optional<QString> setup_app(App& app) {
    // The first page asks for it as soon as its code runs; a secret store that is slow to answer
    // its first call should not hold up that page.
    prefetch_auth_token(app);
    auto* menu = new QMenu();  // owned by the tray item below
    menu_entry(*menu, QStringLiteral("toggle_widget"), QStringLiteral("Toggle Widget"), app);
    menu_entry(*menu, QStringLiteral("quit"), QStringLiteral("Quit"), app);

    const QPixmap icon = QPixmap::fromImage(QImage::fromData(app.context().default_icon_png));
    if (icon.isNull()) return QStringLiteral("the default window icon cannot be decoded");
    auto tray = std::shared_ptr<QSystemTrayIcon>(new QSystemTrayIcon(QIcon(icon)), [menu](QSystemTrayIcon* t) {
        delete t;
        delete menu;
    });
    tray->setContextMenu(menu);
    QObject::connect(tray.get(), &QSystemTrayIcon::activated, &app, [&app](QSystemTrayIcon::ActivationReason reason) {
        handle_tray_event(app, reason == QSystemTrayIcon::Trigger ? TrayClick::LeftRelease : TrayClick::Other);
    });
    tray->show();
    app.manage(AppTray{tray});

    timer_sync::init(app);

    if (AppWindow* main = app.window(QStringLiteral("main"))) {
        if (status_bar_shown())
            main->set_event_handler([main](WindowEvent& event) { handle_main_window_event(*main, event); });
        else
            main->set_event_handler([&app](WindowEvent& event) { quit_on_main_window_close(app, event); });
    }

    macos::prevent_app_nap();
    macos::setup_widget_window(app);
#ifdef LARKWHEEL_TEST_SEAMS
    install_test_controls(app);
#endif
    return std::nullopt;
}

void handle_tray_event(App& app, TrayClick click) {
    if (click != TrayClick::LeftRelease) return;
    if (AppWindow* main = app.window(QStringLiteral("main"))) {
        main->show_window();
        main->focus();
    }
}

void handle_tray_menu_event(App& app, const QString& id) {
    if (id == QLatin1String("quit")) {
        app.exit(0);
    } else if (id == QLatin1String("toggle_widget")) {
        app.emit_to(QStringLiteral("main"), QStringLiteral("tray:toggle-widget"), QJsonValue::Null);
    } else {
        std::printf("menu item %s not handled\n", qPrintable(id));
        std::fflush(stdout);
    }
}

void handle_main_window_event(AppWindow& main, WindowEvent& event) {
    if (event.type != WindowEvent::Type::CloseRequested) return;
    event.prevent_close();
    main.hide_window();
}

void quit_on_main_window_close(App& app, WindowEvent& event) {
    if (event.type != WindowEvent::Type::CloseRequested) return;
    // The exit writes the stores and ends the loop; the window goes with the application.
    event.prevent_close();
    app.exit(0);
}

}  // namespace larkwheel_lib
